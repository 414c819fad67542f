#include "htmlkit/Balloons/LongRunBreaks.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/line_breaks.h"
#include "platform/base/unicode.h"

namespace {

// Whether a break at `at` would fall inside a character reference ("&amp;") of the text.
bool InsideReference(std::string_view text, size_t at) {
  const size_t amp = text.rfind('&', at - 1);
  return amp != std::string_view::npos && text.find_first_of("; \t\r\n", amp) >= at;
}

void AppendWithBreaks(std::string& out, std::string_view text, size_t longest) {
  size_t from = 0;
  for (size_t at : BreaksInLongRuns(text, longest)) {
    if (InsideReference(text, at)) continue;
    out.append(text.substr(from, at - from));
    out += "<wbr>";
    from = at;
  }
  out.append(text.substr(from));
}

// The lower-case name of the tag that starts at html[0] ("<style ...>" gives "style").
std::string TagName(std::string_view tag) {
  size_t end = 1;
  while (end < tag.size() && std::isalpha(static_cast<unsigned char>(tag[end]))) ++end;
  return ToLowerAscii(tag.substr(1, end - 1));
}

}  // namespace

std::string WithBreaksInLongRuns(std::string_view html, size_t longest) {
  std::string out;
  out.reserve(html.size());
  size_t i = 0;
  while (i < html.size()) {
    if (html[i] != '<') {
      const size_t next = std::min(html.find('<', i), html.size());
      AppendWithBreaks(out, html.substr(i, next - i), longest);
      i = next;
      continue;
    }
    const size_t end = html.find('>', i);
    if (end == std::string_view::npos) {
      out.append(html.substr(i));
      break;
    }
    const std::string_view tag = html.substr(i, end + 1 - i);
    out.append(tag);
    i = end + 1;
    // The content of a style or script element is no text: kept up to its end tag.
    const std::string name = TagName(tag);
    if (name == "style" || name == "script") {
      const std::string lower = ToLowerAscii(html.substr(i));
      const size_t close = lower.find("</" + name);
      const size_t stop = close == std::string::npos ? html.size() : i + close;
      out.append(html.substr(i, stop - i));
      i = stop;
    }
  }
  return out;
}
