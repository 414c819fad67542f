/*
 * Writes a document's element tree to a byte string and reads it back. Each element is a header
 * naming its class, followed by its own data; a block's data is a count and then its children.
 * Writer and reader number classes and objects in the same running order, so a class is named in
 * full once and referred to by index afterwards. Both walk nested blocks with an explicit stack,
 * so deep nesting does not use up the call stack. Malformed input ends in a StateError.
 */
#include "htmlkit/MarkupStyler/StateArchive.h"

#include <cstring>
#include <functional>

#include "htmlkit/MarkupStyler/HTMLDoc.h"
#include "htmlkit/MarkupStyler/TagClasses.h"
#include "htmlkit/MarkupStyler/Text.h"

namespace {

constexpr WORD kNullTag = 0x0000;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
constexpr int kMaxObjectDepth = 16;  // elements inside elements: tag, attribute, string, reference

// The element classes a saved state may hold, by runtime class name.
ElementPtr NewOfClass(std::string_view name) {
  static const std::unordered_map<std::string_view, std::function<ElementPtr()>> kFactories = {
      {"HTMLName", [] { return ElementPtr(new HTMLName); }},
      {"HTMLNumber", [] { return ElementPtr(new HTMLNumber); }},
      {"HTMLWord", [] { return ElementPtr(new HTMLWord); }},
      {"HTMLString", [] { return ElementPtr(new HTMLString); }},
      {"HTMLAttribute", [] { return ElementPtr(new HTMLAttribute); }},
      {"SerialStr", [] { return ElementPtr(new SerialStr); }},
      {"HTMLText", [] { return ElementPtr(new HTMLText); }},
      {"HTMLSpecialName", [] { return ElementPtr(new HTMLSpecialName); }},
      {"HTMLSpecialNum", [] { return ElementPtr(new HTMLSpecialNum); }},
      {"HTMLTag", [] { return ElementPtr(new HTMLTag); }},
      {"HTMLEndTag", [] { return ElementPtr(new HTMLEndTag); }},
      {"HTMLSpecialTag", [] { return ElementPtr(new HTMLSpecialTag); }},
      {"HTMLBlock", [] { return ElementPtr(new HTMLBlock); }},
  };
  auto found = kFactories.find(name);
  if (found != kFactories.end()) return found->second();
  // Names not in the table are tried as tag classes; the caller refuses a null result.
  return ElementPtr(NewTagOfClass(name));
}

// Links a loaded block's opening tag and its end tag. A block is as the reader of markup makes it,
// a tag that opens blocks first and the end tag of that name last, or the state is refused: a
// block without its end tag would leave its formatting open (an RTF group that never closes).
void LinkBlock(HTMLBlock& block) {
  HTMLTag* opening = block.OpeningTag();
  // At least two items are needed, since the opening tag and the end tag must be different
  // elements.
  if (!opening || !opening->OpensBlock() || block.items.size() < 2) throw StateError();
  auto* end = dynamic_cast<HTMLEndTag*>(block.items.back().get());
  if (!end || end->Name() != opening->Name()) throw StateError();
  opening->block = &block;
  end->opening = opening;
}

// A tag that opens blocks stands first in a block and nowhere else.
void CheckPlace(const HTMLElt& element, const HTMLBlock* container) {
  const auto* tag = dynamic_cast<const HTMLTag*>(&element);
  const bool first = container && container->items.empty();
  // The comparison works both ways: an opening tag later in a block or at document level is
  // refused, and so is any other element in a block's first place.
  if ((tag && tag->OpensBlock()) != first) throw StateError();
}

}  // namespace

// --- Writing ---

void StateWriter::Int(LONG value) { DWord(static_cast<DWORD>(value)); }

void StateWriter::Word16(WORD value) {
  bytes_.push_back(static_cast<char>(value & 0xFF));
  bytes_.push_back(static_cast<char>(value >> 8));
}

void StateWriter::DWord(DWORD value) {
  Word16(static_cast<WORD>(value & 0xFFFF));
  Word16(static_cast<WORD>(value >> 16));
}

void StateWriter::String(std::string_view text) {
  size_t length = text.size();
  if (length < 0xFF) {
    bytes_.push_back(static_cast<char>(length));
  } else {
    bytes_.push_back(static_cast<char>(0xFF));
    // Lengths up to 254 take one byte; 300 is written as FF 2C 01. 0xFFFE is kept out of the
    // 16-bit form because the reader takes it as the mark of a UTF-16 string, so 65534 already
    // uses the 32-bit form.
    if (length < 0xFFFE) {
      Word16(static_cast<WORD>(length));
    } else {
      Word16(0xFFFF);
      DWord(static_cast<DWORD>(length));
    }
  }
  bytes_.append(text);
}

void StateWriter::ObjectHeader(const HTMLElt& element) {
  const RuntimeClass& rc = element.Class();
  auto found = classIndex_.find(rc.name);
  if (found == classIndex_.end()) {
    Word16(kNewClassTag);
    Word16(rc.schema);
    size_t length = std::strlen(rc.name);
    Word16(static_cast<WORD>(length));
    bytes_.append(rc.name, length);
    // A new class takes one index and its object the next. With the counter at 1, the class gets 1
    // and its object 2; a second object of that class is headed 0x8001 and gets 3.
    classIndex_.emplace(rc.name, mapCount_++);
  } else if (found->second < kBigObjectTag) {
    Word16(static_cast<WORD>(kClassTag | found->second));
  } else {
    Word16(kBigObjectTag);
    DWord(kBigClassTag | found->second);
  }
  ++mapCount_;  // the object's own index
}

void StateWriter::Object(const HTMLElt* element) {
  if (!element) {
    Word16(kNullTag);
    return;
  }
  ObjectHeader(*element);
  element->Save(*this);
}

// --- Reading ---

void StateReader::Need(size_t bytes) const {
  // Compares with what is left instead of adding to pos_, so a huge length cannot wrap around and
  // pass.
  if (data_.size() - pos_ < bytes) throw StateError();
}

WORD StateReader::Word16() {
  Need(2);
  WORD value = static_cast<WORD>(static_cast<unsigned char>(data_[pos_]) |
                                 (static_cast<unsigned char>(data_[pos_ + 1]) << 8));
  pos_ += 2;
  return value;
}

DWORD StateReader::DWord() {
  // Two statements fix the reading order; within one expression the halves could be read in either
  // order.
  DWORD low = Word16();
  DWORD high = Word16();
  return low | (high << 16);
}

LONG StateReader::Int() { return static_cast<LONG>(DWord()); }

std::string StateReader::String() {
  Need(1);
  size_t length = static_cast<unsigned char>(data_[pos_++]);
  if (length == 0xFF) {
    WORD word = Word16();
    if (word == 0xFFFE) throw StateError();  // a UTF-16 string: never written here
    length = word == 0xFFFF ? DWord() : word;
  }
  // Checked before the copy, so a false length is refused without allocating for it.
  Need(length);
  std::string text(data_.substr(pos_, length));
  pos_ += length;
  return text;
}

LONG StateReader::Count() {
  LONG count = Int();
  // Each element takes at least its two-byte tag, so with 10 bytes left a count above 5 cannot be
  // true.
  if (count < 0 || static_cast<size_t>(count) > (data_.size() - pos_) / 2) throw StateError();
  return count;
}

ElementPtr StateReader::NewFromReference() {
  WORD tag = Word16();
  if (tag == kNullTag) return {};
  std::string className;
  if (tag == kNewClassTag) {
    WORD schema = Word16();
    WORD length = Word16();
    Need(length);
    className.assign(data_.substr(pos_, length));
    pos_ += length;
    ElementPtr element = NewOfClass(className);
    if (!element || element->Class().schema != schema) throw StateError();
    // Must advance exactly as the writer's counter does: two entries for a new class, one for a
    // later object. An empty name marks an object's index, so a class reference that points at one
    // is refused.
    classes_.push_back(className);  // the class's index
    classes_.emplace_back();        // the object's
    return element;
  }
  DWORD index;
  if (tag == kBigObjectTag) {
    DWORD big = DWord();
    if (!(big & kBigClassTag)) throw StateError();  // a second reference to an object
    index = big & ~kBigClassTag;
  } else if (tag & kClassTag) {
    index = tag & ~kClassTag;
  } else {
    throw StateError();  // a second reference to an object: never written here
  }
  // Index 0 is the null reference; classes_ holds the indexes from 1.
  if (index == 0 || index > classes_.size() || classes_[index - 1].empty()) throw StateError();
  className = classes_[index - 1];
  classes_.emplace_back();
  return NewOfClass(className);
}

ElementPtr StateReader::Object() {
  if (++depth_ > kMaxObjectDepth) throw StateError();
  ElementPtr element = NewFromReference();
  if (element) {
    // Blocks are read only through TreeObject, whose caller handles their children; one nested
    // inside another element is refused.
    if (element->AsBlock()) throw StateError();
    element->Load(*this);
  }
  --depth_;
  return element;
}

ElementPtr StateReader::TreeObject() {
  ElementPtr element = NewFromReference();
  // A block comes back still empty: its count and children follow in the stream and are read by
  // LoadDocumentState.
  if (element && !element->AsBlock()) element->Load(*this);
  return element;
}

// --- Documents ---

std::string SaveDocumentState(const HTMLDoc& doc) {
  StateWriter out;
  struct Frame {
    const std::vector<ElementPtr>* items;
    size_t next;
  };
  out.Int(static_cast<LONG>(doc.items.size()));
  std::vector<Frame> stack{{&doc.items, 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.items->size()) {
      stack.pop_back();
      continue;
    }
    // The position advances before a child block is pushed, so the walk resumes at the next
    // sibling. The push may move the stack's storage, after which frame must not be used.
    const HTMLElt* element = (*frame.items)[frame.next++].get();
    if (const HTMLBlock* block = const_cast<HTMLElt*>(element)->AsBlock()) {
      out.ObjectHeader(*block);
      out.Int(static_cast<LONG>(block->items.size()));
      stack.push_back({&block->items, 0});
    } else {
      out.Object(element);
    }
  }
  return out.Bytes();
}

void LoadDocumentState(HTMLDoc& doc, std::string_view bytes) {
  StateReader in(bytes);
  struct Frame {
    HTMLBlock* block;  // NULL for the document
    LONG remaining;
  };
  std::vector<Frame> stack{{nullptr, in.Count()}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.remaining == 0) {
      // The count has run out, so the end tag, which must be the last item, is now in place.
      if (frame.block) LinkBlock(*frame.block);
      stack.pop_back();
      continue;
    }
    --frame.remaining;
    // Copied out of the frame, because the push at the end of the loop may invalidate the
    // reference.
    HTMLBlock* container = frame.block;
    ElementPtr element = in.TreeObject();
    if (!element) throw StateError();
    HTMLBlock* block = element->AsBlock();
    // Has to run before the element is added, since it recognises the first place by the container
    // still being empty.
    if (!block) CheckPlace(*element, container);
    if (container) {
      container->Add(element);
    } else {
      // Top-level elements are appended to what the document already holds, and those read before
      // a StateError stay there.
      element->parent = &doc;
      doc.items.push_back(element);
    }
    if (block) stack.push_back({block, in.Count()});
  }
}
