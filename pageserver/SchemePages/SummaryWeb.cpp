/*
 * Builds the frame shared by the summary pages as a tree of HTML nodes. StartFrame comes first and
 * gives the body; WriteBodyTable then lays out the table in it and returns the cell the derived
 * page fills. printMode decides whether there is a navigation column and how locations are
 * shortened. pageId has to be set before WriteBodyTable, because the link to the printer version
 * is made from it. The node helpers at the end return detached nodes that their caller has to add
 * to the tree.
 */
#include "pageserver/SchemePages/SummaryWeb.h"

#include "Common/PathText.h"
#include "client/NavigateUrl.h"
#include "client/StockIds.h"
#include "pageserver/SchemePages/PageBuilding.h"
#include "platform/base/unicode.h"

namespace {

constexpr char kMyCategoriesTitle[] = "Takes you to the root of your Category tree.";
constexpr char kMyNewClipsTitle[] =
    "My New Clips contains your clippings you make with the 1-click capture button";
constexpr char kPrinterTitle[] = "Printer friendly: no navigation bar, extended file and URLs.";
// Holds a line break as markup, so it has to be written with AppendMarkup; AppendText would show
// the tag as text.
constexpr char kNoFavorites[] =
    "None present.<br>Categories and objects within your Favorites category will be displayed "
    "here.";

HtmlNodeRef NavBlock(const HtmlNodeRef& navArea) {
  return AppendElement(navArea, "div", "navBlock");
}

void NavTitle(const HtmlNodeRef& block, std::string_view title) {
  AppendText(AppendElement(block, "div", "navtitle"), title);
}

// The list of the block's entries under the title: made, with its title, on first use.
HtmlNodeRef& TitledList(HtmlNodeRef& list, const HtmlNodeRef& block, std::string_view title) {
  // The caller keeps `list` empty until the first entry. A block without entries thus gets no
  // title either, which leaves room for the text WriteFavorites puts there instead.
  if (!list) {
    NavTitle(block, title);
    list = CreateFragment();
    // The list is put into the block while still empty and filled afterwards. Having a container
    // of its own keeps sorted entries from being placed among the title and the other parts of the
    // block.
    block->AddChild(list, kHtmlAtEnd);
  }
  return list;
}

// A "navtarget" entry holding the link with its text.
void NavTarget(const HtmlNodeRef& parent, const HtmlNodeRef& link, std::string_view text) {
  AppendText(link, text);
  AppendElement(parent, "div", "navtarget")->AddChild(link, kHtmlAtEnd);
}

}  // namespace

bool IsImageExtension(std::string_view extension) {
  // The extension is compared without its dot: "JPG" matches, ".jpg" does not.
  for (const char* image : {"jpg", "jpeg", "gif", "png"})
    if (EqualsNoCase(extension, image)) return true;
  return false;
}

const char* WebItemImage(bool linkOnly, std::string_view mappedPath) {
  // A stored clipping is decided first, whatever path is mapped; the path matters only for a web
  // that is just a link.
  if (!linkOnly) return kClipImage;
  if (mappedPath.empty()) return kWebImage;
  return PathText::IsXmlFile(mappedPath) ? kXmlImage : kFileImage;
}

SummaryWeb::SummaryWeb(const PageRequest& request) : printMode(request.printMode) {}

std::string SummaryWeb::LocationText(std::string_view location) const {
  if (printMode != kScreenVersion) return std::string(location);
  if (PathText::SchemeOf(location) == "file") {
    const std::string path = PathText::FromUrl(location);
    if (!path.empty()) return PathText::StripPath(path);
  }
  if (PathText::IsUrl(location)) return PathText::TitleToFileName(location);
  return PathText::StripPath(location);
}

HtmlNodeRef SummaryWeb::StartFrame(std::string_view name) {
  return setup.StartPage("Category Summary for " + std::string(name));
}

HtmlNodeRef SummaryWeb::WriteBodyTable(const HtmlNodeRef& body,
                                       const std::vector<CategoryRef>& parents,
                                       const FavoritesFacts& favorites, const char* noParents) {
  HtmlNodeRef row = AppendElement(AppendBodyTable(body), "tr");
  // Outside the screen version the row has just the body cell, and parents and favorites are not
  // looked at, so a caller may leave them empty.
  if (printMode == kScreenVersion) {
    HtmlNodeRef column = AppendElement(row, "td", "navColumn");
    AddAttribute(column, "width", "");
    AddAttribute(column, "valign", "top");
    HtmlNodeRef navArea = AppendElement(column, "div", "navArea");
    WriteGoBlock(navArea);
    WriteParents(navArea, parents, noParents);
    WriteFavorites(navArea, favorites);
  }
  HtmlNodeRef cell = AppendElement(row, "td", "bodyColumn");
  AddAttribute(cell, "valign", "top");
  return cell;
}

HtmlNodeRef SummaryWeb::WriteGoBlock(const HtmlNodeRef& navArea) {
  HtmlNodeRef block = NavBlock(navArea);
  NavTitle(block, "Go");
  NavTarget(block, CreateLink(kMyCategoriesUrl, kMyCategoriesTitle), "My Categories");
  NavTarget(block, CreateLink(PageLinkUrl(ArkID_MyNewClips), kMyNewClipsTitle), "My New Clips");
  NavTarget(block, CreateLink(PrinterVersionUrl(pageId), kPrinterTitle), "Printer Version");
  // The entity goes in as markup; as text its ampersand would be escaped and the code itself would
  // show.
  AppendMarkup(block, "&nbsp;");
  return block;
}

HtmlNodeRef SummaryWeb::WriteParents(const HtmlNodeRef& navArea,
                                     const std::vector<CategoryRef>& parents,
                                     const char* noParents) {
  HtmlNodeRef block = NavBlock(navArea);
  NavTitle(block, "Parent Categories");
  for (const CategoryRef& parent : parents)
    NavTarget(block, CreateLink(PageLinkUrl(parent.id), nullptr), parent.name);
  // The text stands in the place of an entry but has no link.
  if (parents.empty()) AppendText(AppendElement(block, "div", "navtarget"), noParents);
  AppendMarkup(block, "&nbsp;");
  return block;
}

HtmlNodeRef SummaryWeb::WriteFavorites(const HtmlNodeRef& navArea,
                                       const FavoritesFacts& favorites) {
  HtmlNodeRef block = NavBlock(navArea);
  // Both parts return how many favorites they were given, so the text for an empty block is
  // written just when both lists are empty. The order of the calls is the order on the page.
  const size_t categories = WriteFavoriteCategories(block, favorites);
  AppendMarkup(block, "&nbsp;");
  const size_t clippings = WriteFavoriteClippings(block, favorites);
  if (categories == 0 && clippings == 0) {
    NavTitle(block, "Your Favorites");
    AppendMarkup(AppendElement(block, "div", "navtarget"), kNoFavorites);
  }
  return block;
}

size_t SummaryWeb::WriteFavoriteCategories(const HtmlNodeRef& block,
                                           const FavoritesFacts& favorites) {
  HtmlNodeRef list;
  for (const CategoryRef& category : favorites.categories) {
    HtmlNodeRef target =
        AppendElement(TitledList(list, block, "Favorite Categories"), "div", "navtarget");
    AppendElement(target, "div", "favCategoryName")->AddChild(CategoryLink(category), kHtmlAtEnd);
  }
  return favorites.categories.size();
}

size_t SummaryWeb::WriteFavoriteClippings(const HtmlNodeRef& block,
                                          const FavoritesFacts& favorites) {
  HtmlNodeRef list;
  for (const ItemFacts& item : favorites.clippings) {
    TitledList(list, block, "Favorite Clippings");
    // Entries are placed by their sort text, not in the order of the favorites; that text is the
    // indexed name given to the entry when it is created. An item of a kind that gets no entry is
    // passed over.
    if (HtmlNodeRef entry = FavoriteClippingEntry(item)) list->AddChild(entry, kHtmlAscending);
  }
  return favorites.clippings.size();
}

// A web item links straight to its own address, while a file links to its object page with the
// details command. Other kinds give an empty node, which the caller has to test for.
HtmlNodeRef SummaryWeb::FavoriteClippingEntry(const ItemFacts& item) {
  HtmlNodeRef link;
  if (item.kind == ItemKind::kWeb) {
    // The address is unescaped for the tooltip alone; the link keeps the escaped form, which is
    // the one that works as an address.
    const std::string title = "Refers to: " + PathText::UnescapeUrl(item.indexUri);
    link = CreateDataLink(item.indexUri, title.c_str());
  } else if (item.kind == ItemKind::kFile) {
    link = ItemLink(item.id, "Refers to: " + item.path, kCommandDetails);
  } else {
    return {};
  }
  AppendText(link, item.indexedName);
  HtmlNodeRef entry = HtmlElement::Create("div", "navTarget", item.indexedName);
  AppendElement(entry, "div", "favObjectName")->AddChild(link, kHtmlAtEnd);
  return entry;
}

HtmlNodeRef SummaryWeb::ItemLink(const GUID& id, const std::string& title, int command) {
  return CreateLink(BuildNavigateUrlForCommand(id, command), title.c_str());
}

HtmlNodeRef SummaryWeb::CategoryLink(const CategoryRef& category) {
  // A category link carries no command, so following it just opens the category's page.
  HtmlNodeRef link = CreateLink(BuildNavigateUrlForCommand(category.id, kCommandNone), nullptr);
  AppendText(link, category.name);
  return link;
}

HtmlNodeRef SummaryWeb::DescriptionBlock(std::string_view description) {
  HtmlNodeRef block = HtmlElement::Create("div", "description");
  AppendText(block, description);
  return block;
}
