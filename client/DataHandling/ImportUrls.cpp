// The readers of URLs and bookmarks, and the titles that name their objects.
#include "Common/PageCharset.h"
#include "Common/PathText.h"
#include "client/DataHandling/DataImport.h"
#include "client/Stringer.h"

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kWhiteSpace);
  return std::string(text.substr(first, last - first + 1));
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Skips the scheme: everything up to and including the first ':' (nothing when there is none),
// then everything up to the first letter.
std::string WithoutScheme(const std::string& text) {
  const size_t colon = text.find(':');
  size_t at = colon == std::string::npos ? 0 : colon + 1;
  while (at < text.size() && !IsAsciiLetter(text[at])) ++at;
  return text.substr(at);
}

}  // namespace

void DataImport::SplitFirstLine(std::string* text, std::string* rest) {
  const size_t lineFeed = text->find('\n');
  if (lineFeed == std::string::npos) {
    rest->clear();
  } else {
    *rest = Trimmed(std::string_view(*text).substr(lineFeed + 1));
    text->erase(lineFeed);
  }
  *text = Trimmed(*text);
}

void DataImport::ImportUrlFormat(std::string_view block) { ImportUrlNoTitle(TextOfBlock(block)); }

void DataImport::ImportUrl(const std::string& text, const std::string& givenTitle) {
  std::string url = text;
  std::string rest;
  SplitFirstLine(&url, &rest);
  // A URL, or a local file by its full path; text that is neither names nothing to import.
  if (!PathText::IsUrl(url) && (url.empty() || url.front() != '/')) return;
  const GUID known = FindMappedWeb(url);
  if (known != GUID_NULL) {
    AddObject(known);  // it keeps its name
    return;
  }
  FacePtr<StockWeb> face = WebObjectForUrl(url);
  if (!face || face->id == GUID_NULL || face->GetPelItem().IsEmpty()) return;
  AddObject(face->id);
  // The title is looked for only for an object that is new.
  face->SetName(TitleForNewWeb(url, rest, givenTitle));
}

std::string DataImport::TitleForNewWeb(const std::string& url, const std::string& rest,
                                       const std::string& givenTitle) {
  std::string title = givenTitle;
  if (title.empty()) title = Stringer::HtmlExcerpt(rest);
  if (title.empty()) title = PageTitleForUrl(url);
  if (title.empty()) title = TitleFromUrl(url);
  return title;
}

std::string DataImport::TitleFromUrl(std::string_view source) {
  if (!PathText::IsUrl(source))
    return PathText::RemoveExtension(PathText::StripPath(std::string(source)));
  std::string text = PathText::StripQuery(source);
  std::string prefix;
  const size_t slash = text.rfind('/');
  if (slash != std::string::npos && slash + 1 < text.size()) {
    prefix = text.substr(0, slash + 1);
    text.erase(0, slash + 1);
  } else {
    while (!text.empty() && text.back() == '/') text.pop_back();
  }
  if (prefix.empty()) {
    text = WithoutScheme(text);
  } else {
    prefix = WithoutScheme(prefix);
    prefix.erase(std::min(prefix.find('/'), prefix.size()));
  }
  text = PathText::UnescapeUrl(text);
  return prefix.empty() ? text : prefix + ": " + text;
}

std::string DataImport::PageTitleForUrl(const std::string& url) {
  std::string page;
  if (!downloads.Attach(url, &page)) return {};
  return TitleOfPage(page);
}

std::string DataImport::TitleOfPage(std::string_view bytes) {
  std::string decoded;
  HtmlClipText page{std::string(PageTextUtf8(bytes, decoded))};
  const std::string title = page.GetElementText("<title", 0, true);
  return title.empty() ? page.HtmlExcerpt() : title;
}

FacePtr<StockWeb> DataImport::WebObjectForUrl(const std::string& url) {
  const GUID known = FindMappedWeb(url);
  if (known != GUID_NULL) return FacePtr<StockWeb>(new StockWeb(known));
  return MakeStockWeb(url, 1, 1);
}
