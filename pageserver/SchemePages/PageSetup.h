// PageSetup: what every page writer holds: the summary set-up of the client library (style sheet
// path and image root from the per-machine key Software\Orvale\Style), the page text, and the
// operations that put installed files into a page: the style sheet, HTML fragments of the
// installed documents (with the document folders substituted), and the item-image block.
#pragma once

#include <string>
#include <string_view>

#include "client/HtmlSummary/HtmlNode.h"
#include "client/HtmlSummary/SummaryCreation.h"

// Placeholders of installed HTML fragments and the AppInstall values that replace them.
inline constexpr char kManualRootPlaceholder[] = "[%ManualRoot%]";
inline constexpr char kDescriptionRootPlaceholder[] = "[%DescriptionRoot%]";
inline constexpr char kManualDocsValue[] = "Manual docs";
inline constexpr char kDescriptionDocsValue[] = "StockDescription docs";
// The per-machine key of the installed folders, in the client library's registry-path form.
inline constexpr char kAppInstallPath[] = "HKEY_LOCAL_MACHINE:Software\\Orvale\\AppInstall\\";

class PageSetup : public SummaryCreation {
 public:
  // Puts the content of the style sheet file (the set-up's when path is empty) into the head as a
  // "style" element, verbatim: the file is installed with the system, not data. A file that
  // cannot be read adds nothing. False only when there is neither a path nor a head.
  bool EmbedStyleSheet(const HtmlNodeRef& head, std::string_view path = {});
  // Puts the content of an installed HTML fragment, its placeholders replaced by the file URLs of
  // the installed document folders, into a new "div" appended to the parent. A file that cannot
  // be read, or that lies outside the installed document folders (refused and logged), adds
  // nothing. False only when there is neither a path nor a parent.
  bool EmbedChildFile(const HtmlNodeRef& parent, std::string_view path);
  // Appends a span "itemImgHousing" holding an img "itemImg" with the image URL as its source.
  void AddItemImage(const HtmlNodeRef& parent, std::string imageUrl);
  // The file URL of an image of the installed image root.
  std::string ImageUrl(std::string_view imageName) const;
  // Empties the page text and makes a new root "html" with the head (the title, written as text,
  // and the installed style sheet); the body.
  HtmlNodeRef StartPage(std::string_view title);
  // The root written out as the page text.
  void FinishPage();

  std::string pageText;
};

// Every occurrence of the placeholder replaced by the value, in one pass from the start: text
// that the value brings in is never searched again. Case-sensitive; an empty placeholder changes
// nothing.
std::string SubstituteAll(std::string_view text, std::string_view placeholder,
                          std::string_view value);
// The value of the AppInstall key; empty when the key or value is missing.
std::string ReadAppInstallFolder(const char* valueName);
// Whether the file lies inside one of the installed document folders ("StockDescription docs",
// "Manual docs"), links resolved.
bool IsInstalledDocument(const std::string& path);
// The file URL of a folder: "file:///" alone for an empty folder.
std::string FolderFileUrl(const std::string& folder);
