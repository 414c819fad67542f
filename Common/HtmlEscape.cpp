/*
 * Replaces the characters that have a meaning in markup with entities. The four public functions
 * share Append and differ in whether double quotes are replaced and whether the result is new or
 * added to the caller's string.
 */
#include "Common/HtmlEscape.h"

namespace {

// Text that is already escaped is escaped again. For "a<b" the loop stops at 1, copies "a", adds
// the entity and sets plain to 2; the last append copies "b".
void Append(std::string& out, std::string_view text, bool quote) {
  size_t plain = 0;  // start of the run not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        if (quote) entity = "&quot;";
        break;
      default:
        break;
    }
    if (!entity) continue;
    out.append(text, plain, i - plain);
    out += entity;
    plain = i + 1;
  }
  out.append(text, plain, text.size() - plain);
}

}  // namespace

std::string EscapeHtmlText(std::string_view text) {
  std::string out;
  Append(out, text, false);
  return out;
}

std::string EscapeHtmlAttribute(std::string_view value) {
  std::string out;
  Append(out, value, true);
  return out;
}

void AppendHtmlText(std::string& out, std::string_view text) { Append(out, text, false); }
void AppendHtmlAttribute(std::string& out, std::string_view value) { Append(out, value, true); }
