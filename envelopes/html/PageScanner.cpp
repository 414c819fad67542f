// The page scan (HTMLPage::Parse): one pass over the stream, looking at most a few characters
// ahead, that turns every character into an element of the current block.
//
// Beyond the tags, references and text runs it reads as written, the scan reads three things the
// way a browser does, so that what it takes for markup is never less than what a browser would
// run: the text of script, style and the other raw-text elements is one run up to its end tag
// where a browser reads it so; "<!" constructs other than comments, "<?" constructs and "</"
// without a letter end at the first ">"; a comment also ends at "--!>", and "<!-->" is a whole
// comment.
#include <string>
#include <unordered_map>

#include "Common/TextStream.h"
#include "envelopes/html/CharClasses.h"
#include "envelopes/html/HTMLBlock.h"
#include "envelopes/html/HTMLReferences.h"
#include "envelopes/html/TagFactory.h"

namespace {

constexpr std::string_view kRawTextNames[] = {"script",   "style",    "textarea", "title",
                                              "xmp",      "iframe",   "noembed",  "noframes",
                                              "noscript", "plaintext"};

bool IsRawTextName(std::string_view name) {
  for (std::string_view raw : kRawTextNames)
    if (name == raw) return true;
  return false;
}

bool IsForeignName(std::string_view name) { return name == "svg" || name == "math"; }

// Open blocks counted by name, looked up without making a string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};
using OpenCounts = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

class PageScanner {
 public:
  PageScanner(HTMLPage& page, TextStream& stream)
      : page_(page), stream_(stream), owner_(page.Owner()), current_(&page) {}

  void Run() {
    while (stream_.HasAtLeast(1)) {
      const char c = stream_.PeekChar(1);
      const char next = stream_.PeekChar(2);
      if (c == '<' && IsLetter(next)) {
        StartTag();
      } else if (c == '<' && next == '/') {
        EndTag();
      } else if (c == '<' && (next == '!' || next == '?')) {
        Declaration(next);
      } else if (c == '&' && IsLetter(next)) {
        Add(MakeElement<HTMLSpecialName>(owner_));
      } else if (c == '&' && next == '#') {
        Add(MakeElement<HTMLSpecialNum>(owner_));
      } else {
        Add(MakeElement<HTMLText>(owner_));
      }
    }
  }

 private:
  // Parses the element from the stream and appends it to the current block.
  template <class T>
  void Add(Ptr<T> element) {
    element->Parse(stream_);
    current_->AddChild(std::move(element));
  }

  void StartTag() {
    stream_.Skip();  // "<"
    Ptr<HTMLName> name = MakeElement<HTMLName>(owner_);
    name->Parse(stream_);
    name->LowerCase();
    // A browser's name runs up to whitespace, "/" or ">": a name followed by anything else is
    // not the element this one looks like.
    const char after = stream_.PeekChar(1);
    const bool wholeName =
        !stream_.HasAtLeast(1) || IsWhitespace(after) || after == '/' || after == '>';
    const std::string_view tagName = name->Name();
    Ptr<HTMLTag> tag = wholeName ? CreateStartTag(tagName, owner_) : MakeElement<HTMLTag>(owner_);
    tag->SetOpening("<");
    tag->SetName(std::move(name));
    if (tag->IsContainer()) {
      Ptr<HTMLBlock> block = MakeElement<HTMLBlock>(owner_, tag);
      HTMLBlock* opened = block.get();
      current_->AddSubBlock(std::move(block));
      current_ = opened;
      Count(tagName, +1);
      if (IsForeignName(tagName)) ++foreign_;
    }
    tag->Parse(stream_);
    const bool complete = tag->Closing() == ">";
    current_->AddChild(std::move(tag));
    if (wholeName && complete && ReadsRawText(tagName)) RawText(tagName);
  }

  // Whether a browser would read the text after this start tag as raw text. Not in svg or math,
  // nor where it ignores the start tag: in a select (but script and textarea) and in a frameset
  // (but noframes).
  bool ReadsRawText(std::string_view name) const {
    if (foreign_ > 0) return false;
    if (IsOpen("frameset")) return name == "noframes";
    if (IsOpen("select")) return name == "script" || name == "textarea";
    return IsRawTextName(name);
  }

  bool IsOpen(std::string_view name) const {
    auto found = open_.find(name);
    return found != open_.end() && found->second > 0;
  }

  void Count(std::string_view name, int change) {
    auto found = open_.find(name);
    if (found == open_.end()) found = open_.emplace(std::string(name), 0).first;
    found->second += change;
  }

  void EndTag() {
    stream_.Skip();  // "<"
    stream_.Skip();  // "/"
    Ptr<HTMLName> name = MakeElement<HTMLName>(owner_);
    if (IsLetter(stream_.PeekChar(1))) {
      name->Parse(stream_);
      name->LowerCase();
    }
    const std::string_view tagName = name->Name();
    Ptr<HTMLEndTag> tag = MakeElement<HTMLEndTag>(owner_);
    tag->SetOpening("</");
    tag->SetName(std::move(name));
    tag->Parse(stream_);
    current_->AddChild(std::move(tag));
    Close(tagName);
  }

  // Closes the innermost open block of that name and every block inside it; nothing when none
  // is open.
  void Close(std::string_view name) {
    if (!IsOpen(name)) return;
    while (current_ != &page_) {
      HTMLBlock* closed = current_;
      current_ = closed->Parent();
      const std::string_view closedName = closed->StartTag()->NameText();
      Count(closedName, -1);
      if (IsForeignName(closedName)) --foreign_;
      if (closedName == name) return;
    }
  }

  void Declaration(char kind) {
    stream_.Skip();  // "<"
    stream_.Skip();  // "!" or "?"
    Ptr<HTMLName> name = MakeElement<HTMLName>(owner_);
    if (stream_.HasAtLeast(1) && stream_.PeekChar(1) != '>') name->Parse(stream_);
    const bool comment = kind == '!' && name->Name() == "--";
    if (kind == '!' && !comment) name->LowerCase();
    Ptr<HTMLTag> tag = comment ? Ptr<HTMLTag>(MakeElement<HTMLCommentTag>(owner_))
                               : Ptr<HTMLTag>(MakeElement<HTMLSpecialTag>(owner_));
    tag->SetOpening(kind == '!' ? "<!" : "<?");
    tag->SetName(std::move(name));
    Add(std::move(tag));
  }

  // The text of a raw-text element, up to its end tag (not taken) or the end, as one run.
  void RawText(std::string_view name) {
    Ptr<HTMLText> text = MakeElement<HTMLText>(owner_);
    if (name == "plaintext") {
      text->TakeUntil(stream_, [](char) { return false; });
    } else {
      for (;;) {
        text->TakeUntil(stream_, [](char c) { return c == '<'; });
        if (!stream_.HasAtLeast(1) || AtEndTagOf(name)) break;
        text->TakeUntil(stream_,
                        [first = true](char) mutable { return !std::exchange(first, false); });
      }
    }
    if (!text->Run().empty()) current_->AddChild(std::move(text));
  }

  // Whether the stream is at "</", the name in any case, and whitespace, "/" or ">".
  bool AtEndTagOf(std::string_view name) {
    if (stream_.PeekChar(2) != '/' || !stream_.HasAtLeast(name.size() + 3)) return false;
    for (size_t i = 0; i < name.size(); ++i)
      if (LowerAscii(stream_.PeekChar(i + 3)) != name[i]) return false;
    const char after = stream_.PeekChar(name.size() + 3);
    return IsWhitespace(after) || after == '/' || after == '>';
  }

  HTMLPage& page_;
  TextStream& stream_;
  PageOwner owner_;
  HTMLBlock* current_;
  OpenCounts open_;  // open blocks by name
  int foreign_ = 0;  // open svg and math blocks
};

}  // namespace

void HTMLPage::Parse(TextStream& stream) {
  Clear();
  PageScanner(*this, stream).Run();
}
