// The text work of the page commands: a captured page made ready for import, the clip header
// taken out of an edited clipping, a cropped clipping's document, and the whole document read
// from the page.
#include "browser/PageCommands/PageText.h"

#include <strings.h>

#include <string_view>

#include "Common/COM/CoTaskString.h"
#include "Common/HtmlEscape.h"
#include "browser/PageCommands/PageCommands.h"
#include "client/HtmlClipText.h"

namespace {

constexpr char kSourceUrl[] = "SourceURL:";

// The position just after the '>' of the tag that starts at `at`; -1 when it does not end.
long EndOfTag(const std::string& text, long at) {
  if (at < 0) return -1;
  const size_t end = text.find('>', static_cast<size_t>(at));
  return end == std::string::npos ? -1 : static_cast<long>(end + 1);
}

// Gives the page a title element when it has none: into its head, or into a new head after the
// html tag.
void EnsureTitleElement(HtmlClipText& page) {
  if (page.FindTag("<title", 0) >= 0) return;
  if (long head = EndOfTag(page.text, page.FindTag("<head", 0)); head >= 0) {
    page.text.insert(static_cast<size_t>(head), "<title></title>");
  } else if (long html = EndOfTag(page.text, page.FindTag("<html", 0)); html >= 0) {
    page.text.insert(static_cast<size_t>(html), "<head><title></title></head>");
  }
}

}  // namespace

std::string PrepareClipText(std::string text, const std::string& locationName,
                            const std::string& url) {
  HtmlClipText page(std::move(text));
  const bool hadTitle = !page.GetElementText("<title", 0).empty();
  page.MakeDocument();
  EnsureTitleElement(page);
  if (!hadTitle || page.GetElementText("<title", 0).empty())
    page.ReplaceElementText("<title", EscapeHtmlText(locationName), 0);
  const size_t source = page.text.find(kSourceUrl);
  const long html = page.FindTag("<html", 0);
  if (source == std::string::npos || (html >= 0 && source > static_cast<size_t>(html)))
    page.text.insert(0, kSourceUrl + url + "\n");
  return std::move(page.text);
}

std::string RemoveClipHeader(std::string html) {
  HtmlClipText page(std::move(html));
  for (long at = page.FindTag("<div", 0); at >= 0; at = page.FindTag("<div", at + 1)) {
    const long tagEnd = EndOfTag(page.text, at);
    if (tagEnd < 0) break;
    const HtmlClipText tag(page.text.substr(static_cast<size_t>(at), tagEnd - at));
    if (strcasecmp(tag.GetTagAttribute("<div", "class").c_str(), "clipObjectHeader") != 0) continue;
    const long end = page.FindClosingTag("<div", at + 4);
    if (end > at) page.text.erase(static_cast<size_t>(at), static_cast<size_t>(end - at));
    break;
  }
  return std::move(page.text);
}

std::string SelectedFragment(const std::string& clipHtml) {
  static constexpr std::string_view kStart = "<!--StartFragment-->";
  static constexpr std::string_view kEnd = "<!--EndFragment-->";
  const size_t start = clipHtml.find(kStart);
  const size_t end = start == std::string::npos ? start : clipHtml.find(kEnd, start);
  if (end == std::string::npos) return HtmlClipText(clipHtml).GetElementText("<body");
  return clipHtml.substr(start + kStart.size(), end - start - kStart.size());
}

std::string CroppedDocument(std::string document, const std::string& body) {
  HtmlClipText page(std::move(document));
  const long start = EndOfTag(page.text, page.FindTag("<body", 0));
  long end = -1;
  for (long at = page.FindTag("</body", start); at >= 0; at = page.FindTag("</body", at + 1))
    end = at;
  if (start < 0 || end < start) return {};
  page.text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), body);
  return std::move(page.text);
}

std::string WholeDocumentHtml(IESherpa& sherpa) {
  Face<IHTMLDocument2> document = sherpa.GetDocument();
  if (document.IsEmpty()) return {};
  IHTMLDocument3* root = nullptr;
  if (FAILED(QueryInterfaceOf(document.p, &root)) || !root) return {};
  std::string html;
  IHTMLElement* element = nullptr;
  if (SUCCEEDED(root->get_documentElement(&element)) && element) {
    CoTaskString text;
    if (SUCCEEDED(element->get_outerHTML(&text.taskMem))) {
      text.AdoptTaskMem();
      html = std::move(text.text);
    }
    element->Release();
  }
  root->Release();
  return html;
}
