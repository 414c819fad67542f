// A run of text: in a block, or a raw chunk inside a tag or a quoted value.
#pragma once

#include <string>
#include <string_view>

#include "Common/TextStream.h"
#include "envelopes/html/HTMLElt.h"

class HTMLText : public HTMLChild {
 public:
  explicit HTMLText(PageOwner owner, std::string_view text = {})
      : HTMLChild(std::move(owner), HTMLClass::kText) {
    text_.Assign(text, Arena());
  }

  // Takes the next character, then every character up to the next "<" or "&" or the end.
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
  bool Clear() override;
  void AppendText(std::string& out) const override { out += text_.View(); }

  // Appends characters from the stream while stop(c) is false for the next one c.
  template <class Stop>
  void TakeUntil(TextStream& stream, Stop stop);

  std::string_view Run() const { return text_; }
  void SetRun(std::string_view text) { text_.Assign(text, Arena()); }

 private:
  PageText text_;
};

// The text of a raw-text element (script, style, textarea, title, xmp, iframe, noembed, noframes,
// plaintext), which the scan reads as text up to the element's end tag. A browser may read it as
// markup instead (inside svg, math, a select or a frameset), so MakeInert writes every "<" that
// could begin a tag, a comment or a declaration there as "&lt;"; in a style, as the style sheet
// escape "\3C ", and only before a letter or "/" ("<!--" often opens a style sheet, and a comment
// or declaration would only hide text).
class HTMLRawText : public HTMLText {
 public:
  using HTMLText::HTMLText;
  bool MakeInert() override;
};

template <class Stop>
void HTMLText::TakeUntil(TextStream& stream, Stop stop) {
  TakeInto(stream, stop, text_);
}
