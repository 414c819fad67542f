// The page scan (HTMLPage::Parse): one pass over the stream that turns every character into an
// element of the current block, reading tags, attributes, comments and declarations as the HTML
// tokenization rules do.
//
// After the start tag of script, style, textarea, title, xmp, iframe, noembed, noframes or
// plaintext, the text up to the element's end tag is one raw-text run (a script's end tag as the
// script escape rules find it; plaintext runs to the end). Whether a browser reads that text as
// text depends on the tree it builds (inside svg or math, a select or a frameset it may read it as
// markup), and a noscript's text is markup or text depending on whether scripting is on: the scan
// reads noscript as markup and the raw-text elements as text, and the written page escapes what
// would read otherwise (see HTMLRawText and HTMLTag::MakeInert), so that every reading agrees.
#include <string>
#include <unordered_map>
#include <utility>

#include "Common/HtmlCharClasses.h"
#include "Common/TextStream.h"
#include "envelopes/html/HTMLBlock.h"
#include "envelopes/html/HTMLReferences.h"
#include "envelopes/html/TagFactory.h"

namespace {

constexpr std::string_view kRawTextNames[] = {"script", "style",   "textarea", "title",    "xmp",
                                              "iframe", "noembed", "noframes", "plaintext"};

bool IsRawTextName(std::string_view name) {
  for (std::string_view raw : kRawTextNames)
    if (name == raw) return true;
  return false;
}

// Open blocks counted by name, looked up without making a string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};
using OpenCounts = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

// Where a script's text stands in the script escape rules: plain, after "<!--" (escaped, where a
// "<script" begins a double-escaped part whose "</script" does not end the script), and how many
// "-" came last.
enum class ScriptState {
  kData,
  kEscaped,
  kEscapedDash,
  kEscapedDashDash,
  kDouble,
  kDoubleDash,
  kDoubleDashDash
};

bool IsEscaped(ScriptState s) {
  return s == ScriptState::kEscaped || s == ScriptState::kEscapedDash ||
         s == ScriptState::kEscapedDashDash;
}
bool IsDoubleEscaped(ScriptState s) {
  return s == ScriptState::kDouble || s == ScriptState::kDoubleDash ||
         s == ScriptState::kDoubleDashDash;
}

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
      } else if (c == '<' && next == '/' && stream_.HasAtLeast(2)) {
        EndTag();
      } else if (c == '<' && (next == '!' || next == '?') && stream_.HasAtLeast(2)) {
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
    name->ParseTagName(stream_);
    name->LowerCase();
    const std::string_view tagName = name->Name();
    Ptr<HTMLTag> tag = CreateStartTag(tagName, owner_);
    tag->SetOpening("<");
    tag->SetName(std::move(name));
    if (tag->IsContainer()) {
      Ptr<HTMLBlock> block = MakeElement<HTMLBlock>(owner_, tag);
      HTMLBlock* opened = block.get();
      current_->AddSubBlock(std::move(block));
      current_ = opened;
      Count(tagName, +1);
    }
    tag->Parse(stream_);
    const bool complete = tag->Closing() == ">";
    HTMLTag* added = tag.get();
    current_->AddChild(std::move(tag));
    // A tag cut off by the end of the input is no tag to a browser.
    if (complete && IsRawTextName(added->NameText())) RawText(added->NameText());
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

  // "</" and a letter: an end tag; "</>": nothing to a browser; "</" and anything else: a
  // declaration-like construct up to the first ">".
  void EndTag() {
    stream_.Skip();  // "<"
    stream_.Skip();  // "/"
    Ptr<HTMLName> name = MakeElement<HTMLName>(owner_);
    if (IsLetter(stream_.PeekChar(1))) {
      name->ParseTagName(stream_);
      name->LowerCase();
    }
    const std::string tagName(name->Name());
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
      if (closedName == name) return;
    }
  }

  // "<!--": a comment; "<!" and DOCTYPE in any case: a document type declaration; any other "<!"
  // or "<?" construct: up to the first ">".
  void Declaration(char kind) {
    stream_.Skip();  // "<"
    stream_.Skip();  // "!" or "?"
    Ptr<HTMLName> name = MakeElement<HTMLName>(owner_);
    const bool comment = kind == '!' && stream_.PeekChar(1) == '-' && stream_.PeekChar(2) == '-' &&
                         stream_.HasAtLeast(2);
    if (comment) {
      stream_.Skip();
      stream_.Skip();
      name->SetName("--");
    } else if (kind == '!' && Follows("doctype")) {
      for (int i = 0; i < 7; ++i) stream_.Skip();
      name->SetName("doctype");
    } else if (stream_.HasAtLeast(1) && stream_.PeekChar(1) != '>') {
      name->Parse(stream_);
      if (kind == '!') name->LowerCase();
    }
    Ptr<HTMLTag> tag = comment ? Ptr<HTMLTag>(MakeElement<HTMLCommentTag>(owner_))
                               : Ptr<HTMLTag>(MakeElement<HTMLSpecialTag>(owner_));
    tag->SetOpening(kind == '!' ? "<!" : "<?");
    tag->SetName(std::move(name));
    Add(std::move(tag));
  }

  // The text of a raw-text element, up to its end tag (not taken) or the end, as one run.
  void RawText(std::string_view name) {
    Ptr<HTMLRawText> text = MakeElement<HTMLRawText>(owner_);
    if (name == "plaintext")
      text->TakeUntil(stream_, [](char) { return false; });
    else if (name == "script")
      ScriptText(*text);
    else
      TextUpToEndTag(*text, name);
    if (!text->Run().empty()) current_->AddChild(std::move(text));
  }

  void TextUpToEndTag(HTMLText& text, std::string_view name) {
    for (;;) {
      text.TakeUntil(stream_, [](char c) { return c == '<'; });
      if (!stream_.HasAtLeast(1) || AtTag("</", name)) return;
      TakeOne(text);
    }
  }

  // A script's text: it ends at "</script" unless a "<script" inside a "<!--" part began a part
  // that only "</script" or "-->" ends.
  void ScriptText(HTMLText& text) {
    ScriptState state = ScriptState::kData;
    for (;;) {
      const size_t before = text.Run().size();
      if (state == ScriptState::kData)
        text.TakeUntil(stream_, [](char c) { return c == '<'; });
      else
        text.TakeUntil(stream_, [](char c) { return c == '<' || c == '-' || c == '>'; });
      const bool escaped = IsEscaped(state);
      const bool doubleEscaped = IsDoubleEscaped(state);
      const ScriptState base = escaped         ? ScriptState::kEscaped
                               : doubleEscaped ? ScriptState::kDouble
                                               : ScriptState::kData;
      if (text.Run().size() != before) state = base;
      if (!stream_.HasAtLeast(1)) return;
      const char c = stream_.PeekChar(1);
      if (c == '<') {
        if (!doubleEscaped && AtTag("</", "script")) return;
        if (state == ScriptState::kData && Follows("<!--")) {
          TakeCount(text, 4);
          state = ScriptState::kEscapedDashDash;
        } else if (escaped && AtTag("<", "script")) {
          TakeCount(text, 8);  // "<script" and the character after it
          state = ScriptState::kDouble;
        } else if (doubleEscaped && AtTag("</", "script")) {
          TakeCount(text, 9);  // "</script" and the character after it
          state = ScriptState::kEscaped;
        } else {
          TakeOne(text);
          state = base;
        }
        continue;
      }
      TakeOne(text);
      if (c == '-') {
        state = state == ScriptState::kEscaped       ? ScriptState::kEscapedDash
                : state == ScriptState::kEscapedDash ? ScriptState::kEscapedDashDash
                : state == ScriptState::kDouble      ? ScriptState::kDoubleDash
                : state == ScriptState::kDoubleDash  ? ScriptState::kDoubleDashDash
                                                     : state;
      } else if (c == '>') {
        const bool dashes =
            state == ScriptState::kEscapedDashDash || state == ScriptState::kDoubleDashDash;
        state = dashes ? ScriptState::kData : base;
      }
    }
  }

  void TakeOne(HTMLText& text) {
    text.TakeUntil(stream_, [first = true](char) mutable { return !std::exchange(first, false); });
  }
  void TakeCount(HTMLText& text, size_t count) {
    text.TakeUntil(stream_, [left = count](char) mutable { return left-- == 0; });
  }

  // Whether the unread text begins with the characters, in any case.
  bool Follows(std::string_view characters) {
    if (!stream_.HasAtLeast(characters.size())) return false;
    for (size_t i = 0; i < characters.size(); ++i)
      if (LowerAscii(stream_.PeekChar(i + 1)) != characters[i]) return false;
    return true;
  }

  // Whether the stream is at the opening ("<" or "</"), the name in any case, and whitespace,
  // "/" or ">".
  bool AtTag(std::string_view opening, std::string_view name) {
    const size_t length = opening.size() + name.size();
    if (!stream_.HasAtLeast(length + 1)) return false;
    for (size_t i = 0; i < opening.size(); ++i)
      if (stream_.PeekChar(i + 1) != opening[i]) return false;
    for (size_t i = 0; i < name.size(); ++i)
      if (LowerAscii(stream_.PeekChar(opening.size() + i + 1)) != name[i]) return false;
    return EndsTagName(stream_.PeekChar(length + 1));
  }

  HTMLPage& page_;
  TextStream& stream_;
  PageOwner owner_;
  HTMLBlock* current_;
  OpenCounts open_;  // open blocks by name
};

}  // namespace

void HTMLPage::Parse(TextStream& stream) {
  Clear();
  PageScanner(*this, stream).Run();
}
