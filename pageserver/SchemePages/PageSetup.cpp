/*
 * Builds a page as a tree of nodes under root and turns it into pageText. StartPage must come
 * first, because it makes the root; callers then add to the body it returns, and FinishPage writes
 * the tree out, so nodes added after that do not reach the text. The embedding methods turn file
 * contents into nodes and catch what is thrown on the way, so a page goes without that part
 * instead of failing.
 */
#include "pageserver/SchemePages/PageSetup.h"

#include "Common/PathText.h"
#include "Common/RegistryKey.h"
#include "Common/ReportMacros.h"
#include "Common/files/DOSPathString.h"
#include "client/HtmlSummary/HtmlElement.h"
#include "pageserver/SchemePages/PageBuilding.h"
#include "platform/base/files.h"

bool PageSetup::EmbedStyleSheet(const HtmlNodeRef& head, std::string_view path) {
  const std::string file = path.empty() ? styleSheet : std::string(path);
  // Tested after the fall back to styleSheet: an empty path without a head still gives true when
  // the set-up names a sheet.
  if (file.empty() && !head) return false;
  if (file.empty() || !head) return true;
  try {
    std::optional<std::string> text = ReadWholeFile(file);
    if (!text) return true;
    HtmlNodeRef style = HtmlElement::Create("style");
    style->AddChild(HtmlTextNode::Create(std::move(*text)), kHtmlAtEnd);
    head->AddChild(style, kHtmlAtEnd);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught embedding a style sheet.");
  }
  return true;
}

bool IsInstalledDocument(const std::string& path) {
  for (const char* folder : {kDescriptionDocsValue, kManualDocsValue}) {
    const std::string installed = ReadAppInstallFolder(folder);
    // A folder whose value reads as empty is skipped, so with neither folder installed every
    // document is refused.
    if (!installed.empty() && DOSPathString(path).LiesWithin(installed)) return true;
  }
  return false;
}

bool PageSetup::EmbedChildFile(const HtmlNodeRef& parent, std::string_view path) {
  if (path.empty() && !parent) return false;
  if (path.empty() || !parent) return true;
  try {
    // The fragment goes into the page as markup: only the system's own documents may.
    if (!IsInstalledDocument(std::string(path))) {
      REPORT_FAILURE("A page embeds no file outside the installed documents: \"%.*s\" refused.",
                     static_cast<int>(path.size()), path.data());
      return true;
    }
    std::optional<std::string> text = ReadWholeFile(std::string(path));
    if (!text) return true;
    std::string fragment = SubstituteAll(*text, kManualRootPlaceholder,
                                         FolderFileUrl(ReadAppInstallFolder(kManualDocsValue)));
    fragment = SubstituteAll(fragment, kDescriptionRootPlaceholder,
                             FolderFileUrl(ReadAppInstallFolder(kDescriptionDocsValue)));
    HtmlNodeRef div = HtmlElement::Create("div");
    div->AddChild(HtmlTextNode::Create(std::move(fragment)), kHtmlAtEnd);
    parent->AddChild(div, kHtmlAtEnd);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught embedding a child file.");
  }
  return true;
}

void PageSetup::AddItemImage(const HtmlNodeRef& parent, std::string imageUrl) {
  if (!parent) return;
  HtmlNodeRef housing = HtmlElement::Create("span", "itemImgHousing");
  parent->AddChild(housing, kHtmlAtEnd);
  HtmlNodeRef image = HtmlEmptyElement::Create("img", "itemImg");
  image->AddAttribute(HtmlAttribute::Create("src", std::move(imageUrl)));
  housing->AddChild(image, kHtmlAtEnd);
}

std::string PageSetup::ImageUrl(std::string_view imageName) const {
  return PathText::ToUrl(imageRoot + "/" + std::string(imageName));
}

HtmlNodeRef PageSetup::StartPage(std::string_view title) {
  pageText.clear();
  root = HtmlElement::Create("html");
  // The result can be ignored: with a head present EmbedStyleSheet returns true, whether or not a
  // sheet was added.
  EmbedStyleSheet(WriteTitledHead(root, title));
  return AppendElement(root, "body");
}

void PageSetup::FinishPage() { pageText = root->Write(); }

std::string SubstituteAll(std::string_view text, std::string_view placeholder,
                          std::string_view value) {
  // An empty placeholder would be found at every position without moving from forward, and the
  // loop would not end.
  if (placeholder.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  // With "a[x]b[x]", placeholder "[x]" and value "Q", the first match at 1 adds "aQ" and sets from
  // to 4; the match at 5 adds "bQ" and sets it to 8, leaving an empty tail and "aQbQ".
  for (size_t at; (at = text.find(placeholder, from)) != std::string_view::npos;
       from = at + placeholder.size()) {
    out.append(text, from, at - from);
    out.append(value);
  }
  out.append(text, from, std::string_view::npos);
  return out;
}

std::string ReadAppInstallFolder(const char* valueName) {
  try {
    // The value name is joined on directly, as kAppInstallPath ends in a backslash.
    return RegistryKey::ReadPathValue(std::string(kAppInstallPath) + valueName);
  } catch (...) {
    return {};
  }
}

std::string FolderFileUrl(const std::string& folder) {
  if (folder.empty()) return "file:///";
  return DOSPathString(folder).ToFileUrl();
}
