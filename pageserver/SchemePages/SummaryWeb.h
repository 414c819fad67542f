// SummaryWeb: the base of the category and object pages. Both are built on one frame: the head
// (title "Category Summary for <name>", the installed style sheet), the writer's title block, and
// a full-width table with a navigation column (the screen version only: the blocks "Go", "Parent
// Categories" and the favorites) beside the body column that holds the writer's content. Pages
// are written from what SummarySource read (PageFacts.h); every text from data is escaped and
// every link to a data URL has an allowed scheme.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pageserver/SchemePages/PageFacts.h"
#include "pageserver/SchemePages/PageRequest.h"
#include "pageserver/SchemePages/PageSetup.h"

// The item images of the rows and pages, in the installed image root.
inline constexpr char kCategoryImage[] = "absCategory.gif";
inline constexpr char kClipImage[] = "absClipRef.gif";
inline constexpr char kWebImage[] = "absWebRef.gif";
inline constexpr char kXmlImage[] = "absXMLRef.gif";
inline constexpr char kFileImage[] = "absFileRef.gif";

// What the parents block says of a category without parents, and of an object in no category
// of the user's tree.
inline constexpr char kTopmostCategoryText[] = "This is your topmost category";
inline constexpr char kNoCategoryText[] = "This item is in no category";

// "jpg", "jpeg", "gif" and "png", in any case.
bool IsImageExtension(std::string_view extension);
// The formats of dates on the pages, in local time.
inline constexpr char kClipDateFormat[] = "%A, %b %d, %Y";
// The item image of a web object: a stored clipping, or a link-only web by the file path mapped
// to it (none: a web page; an XML kind of file; any other file).
const char* WebItemImage(bool linkOnly, std::string_view mappedPath);

class SummaryWeb {
 public:
  explicit SummaryWeb(const PageRequest& request);
  virtual ~SummaryWeb() = default;

  // How a path or URL is shown: in the printer version as it is; in the screen version a file
  // URL or path as its file name, any other URL as its host.
  std::string LocationText(std::string_view location) const;

  PageSetup setup;
  GUID pageId = GUID_NULL;  // the category or object the page shows
  LONG printMode = kScreenVersion;

 protected:
  // The frame's head and body (frame steps 1 to 5); the body.
  HtmlNodeRef StartFrame(std::string_view name);
  // The body table with the navigation column (screen version) and the body column; the body
  // column's cell. `noParents`: what the parents block says when there are none.
  HtmlNodeRef WriteBodyTable(const HtmlNodeRef& body, const std::vector<CategoryRef>& parents,
                             const FavoritesFacts& favorites,
                             const char* noParents = kTopmostCategoryText);
  HtmlNodeRef WriteGoBlock(const HtmlNodeRef& navArea);
  // "Parent Categories": the categories of the page's category or object, or `noParents`.
  HtmlNodeRef WriteParents(const HtmlNodeRef& navArea, const std::vector<CategoryRef>& parents,
                           const char* noParents);
  HtmlNodeRef WriteFavorites(const HtmlNodeRef& navArea, const FavoritesFacts& favorites);
  // A link to the object's page with the command (BuildNavigateUrlForCommand).
  static HtmlNodeRef ItemLink(const GUID& id, const std::string& title, int command);
  // A link to a category's page, holding its name.
  static HtmlNodeRef CategoryLink(const CategoryRef& category);
  // A div "description" holding the text.
  static HtmlNodeRef DescriptionBlock(std::string_view description);

 private:
  size_t WriteFavoriteCategories(const HtmlNodeRef& block, const FavoritesFacts& favorites);
  size_t WriteFavoriteClippings(const HtmlNodeRef& block, const FavoritesFacts& favorites);
  HtmlNodeRef FavoriteClippingEntry(const ItemFacts& item);
};
