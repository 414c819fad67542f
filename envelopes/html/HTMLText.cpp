/*
 * Reads runs of page text and makes raw-text content harmless to a reader that takes it for
 * markup. Parse stops where a tag or reference could begin; MakeInert copies the run piece by
 * piece, putting an escape for each "<" that could open markup.
 */
#include "envelopes/html/HTMLText.h"

#include "Common/HtmlCharClasses.h"
#include "Common/TextStream.h"
#include "envelopes/html/HTMLBlock.h"

// The first character is taken whatever it is, so a "<" or "&" handed over as text cannot stall
// the reading: "<3 a&b" gives "<3 a".
void HTMLText::Parse(TextStream& stream) {
  char first;
  if (!stream.GetChar(&first)) return;
  text_.Append(std::string_view(&first, 1), Arena());
  TakeUntil(stream, [](char c) { return c == '<' || c == '&'; });
}

std::string HTMLText::DebugLabel() const { return Joined("HTMLText:", text_); }

bool HTMLText::Clear() {
  text_.Clear();
  return true;
}

bool HTMLRawText::MakeInert() {
  const HTMLBlock* block = Parent();
  const bool style = block && block->StartTag() && block->StartTag()->NameText() == "style";
  const std::string_view run = Run();
  std::string escaped;
  size_t copied = 0;
  for (size_t at = run.find('<'); at != std::string_view::npos; at = run.find('<', at + 1)) {
    // A "<" at the very end gets a zero character as its successor and stays as it is.
    const char next = at + 1 < run.size() ? run[at + 1] : '\0';
    // In a style, "<!" and "<?" stay: style sheets begin with "<!--" often.
    const bool beginsMarkup =
        IsLetter(next) || next == '/' || (!style && (next == '!' || next == '?'));
    if (!beginsMarkup) continue;
    escaped.append(run, copied, at - copied);
    escaped += style ? "\\3C " : "&lt;";
    // For "a</b" outside a style, "a" and "&lt;" are written and copying resumes at "/", giving
    // "a&lt;/b".
    copied = at + 1;
  }
  // Any replacement sets this to at least 1, so 0 means the run is unchanged.
  if (copied == 0) return true;
  escaped.append(run, copied, std::string_view::npos);
  SetRun(escaped);
  return true;
}
