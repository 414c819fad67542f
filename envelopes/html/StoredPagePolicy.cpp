#include "envelopes/html/StoredPagePolicy.h"

#include "Common/HtmlCharClasses.h"
#include "envelopes/html/HTMLBlock.h"

const std::string_view kStoredPagePolicy =
    "default-src 'none'; script-src 'none'; object-src 'none'; frame-src 'none'; "
    "child-src 'none'; worker-src 'none'; connect-src 'none'; base-uri 'none'; "
    "form-action 'none'; img-src 'self' file: data: http: https:; "
    "style-src 'self' 'unsafe-inline' file: http: https:; font-src 'self' file: data: http: https:";

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Whether the text is only whitespace; atStart: it begins the file, where a byte-order mark is no
// character (anywhere else it is one).
bool IsBlankText(std::string_view text, bool atStart) {
  if (atStart && text.substr(0, kUtf8Mark.size()) == kUtf8Mark)
    text.remove_prefix(kUtf8Mark.size());
  for (char c : text)
    if (!IsWhitespace(c)) return false;
  return true;
}

// What a child that comes before the document type declaration is to the policy's place.
enum class Before { kSkipped, kDoctype, kContent };

Before KindOf(const HTMLChild& child, bool atStart) {
  if (child.Class() == HTMLClass::kText)
    return IsBlankText(static_cast<const HTMLText&>(child).Run(), atStart) ? Before::kSkipped
                                                                           : Before::kContent;
  if (child.Class() != HTMLClass::kTag) return Before::kContent;
  const auto& tag = static_cast<const HTMLTag&>(child);
  // A construct cut off by the end of the input could swallow the meta.
  if (tag.Closing().empty()) return Before::kContent;
  if (tag.Opening() == "<?") return Before::kSkipped;
  if (tag.Opening() != "<!") return Before::kContent;
  if (tag.NameText() == "doctype") return Before::kDoctype;
  return Before::kSkipped;  // a comment or another "<!" construct: a comment to a browser
}

}  // namespace

std::string StoredPagePolicyMeta() {
  std::string meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  meta += kStoredPagePolicy;
  meta += "\">";
  return meta;
}

void AppendWithPolicy(const HTMLPage& page, std::string& out) {
  const size_t start = out.size();
  const PageList<Ptr<HTMLChild>>& children = page.Children();
  size_t next = 0;
  bool afterDoctype = false;
  for (; next < children.size(); ++next) {
    const Before kind = KindOf(*children[next], next == 0);
    if (kind == Before::kContent) break;
    children[next]->AppendText(out);
    if (kind == Before::kDoctype) {
      afterDoctype = true;
      ++next;
      break;
    }
  }
  if (!afterDoctype) {
    // At the very start, after a byte-order mark.
    const std::string before = out.substr(start);
    out.resize(start);
    const bool marked = before.compare(0, kUtf8Mark.size(), kUtf8Mark) == 0;
    if (marked) out += kUtf8Mark;
    out += StoredPagePolicyMeta();
    out.append(before, marked ? kUtf8Mark.size() : 0, std::string::npos);
  } else {
    out += StoredPagePolicyMeta();
  }
  for (; next < children.size(); ++next) children[next]->AppendText(out);
}
