// The rows of the objects a category holds: a web row (a stored clipping, or a link to a page or
// a file) for a web envelope, a file row (a thumbnail for images) for a file envelope, an empty
// row for an object with neither. Rows are sorted by the objects' indexed names; image rows by
// their names behind an underscore.
#include "Common/PathText.h"
#include "pageserver/SchemePages/CategorySummaryWeb.h"
#include "pageserver/SchemePages/PageBuilding.h"

// The vector may come in any order: kHtmlAscending places each row by its sort key. Rendered turns
// the finished row into one text node and carries the key over, so a row's content and key must be
// final when ItemRow returns.
void CategorySummaryWeb::AddItemRows(const HtmlNodeRef& list, const std::vector<ItemFacts>& items) {
  for (const ItemFacts& item : items) list->AddChild(Rendered(ItemRow(item)), kHtmlAscending);
}

// The third argument of Create is the sort key, here the indexed name; FileItemRow replaces it for
// images. With neither kind, both tests fail and the bare div is still returned.
HtmlNodeRef CategorySummaryWeb::ItemRow(const ItemFacts& item) {
  HtmlNodeRef row = HtmlElement::Create("div", "object", item.indexedName);
  if (item.kind == ItemKind::kWeb) WebItemRow(row, item);
  if (item.kind == ItemKind::kFile) FileItemRow(row, item);
  return row;
}

void CategorySummaryWeb::WebItemRow(const HtmlNodeRef& row, const ItemFacts& item) {
  HtmlNodeRef name = AppendElement(row, "div", "objectName");
  const std::string& uri = item.indexUri;
  // Only the tooltip gets the unescaped form; the link itself is made from the URI as it was read.
  const std::string title = "Refers to: " + PathText::UnescapeUrl(uri);
  setup.AddItemImage(name, setup.ImageUrl(WebItemImage(item.linkOnly, item.mappedPath)));
  HtmlNodeRef link = CreateDataLink(uri, title.c_str());
  AppendText(link, item.name);
  name->AddChild(link, kHtmlAtEnd);

  HtmlNodeRef span = AppendElement(AppendElement(row, "div", "objProperties"), "span", "objProp");
  if (item.linkOnly) {
    const std::string shown = LocationText(uri);
    // For a file: URL the tooltip names the local path, for any other scheme the URL itself. If
    // either the visible text or this path is empty, the line is left out and the span stays
    // empty.
    const std::string path = PathText::SchemeOf(uri) == "file" ? PathText::FromUrl(uri) : uri;
    if (!shown.empty() && !path.empty()) {
      AppendText(span, "Refers to: ");
      const std::string target = "Refers to: " + path;
      HtmlNodeRef refers = CreateDataLink(uri, target.c_str());
      AppendText(refers, shown);
      span->AddChild(refers, kHtmlAtEnd);
    }
  } else {
    const std::string& source = item.sourceUrl;
    AppendText(span, "Clipped " + PathText::FormatTime(item.time, kClipDateFormat) + " from ");
    HtmlNodeRef clipped = CreateDataLink(source, source.c_str());
    AppendText(clipped, PathText::TitleToFileName(source));
    span->AddChild(clipped, kHtmlAtEnd);
  }
  WriteAlsoInCategories(row, item);
  row->AddChild(DescriptionBlock(item.description), kHtmlAtEnd);
}

void CategorySummaryWeb::FileItemRow(const HtmlNodeRef& row, const ItemFacts& item) {
  const std::string& path = item.path;
  const std::string title = "Refers to: " + path;
  if (IsImageExtension(PathText::GetExtension(path))) {
    // This replaces the indexed name set by ItemRow, so an image named "Lake.png" sorts as
    // "_Lake.png". It has to happen before AddItemRows renders and inserts the row.
    SetSortKey(row, "_" + item.name);
    HtmlNodeRef table = HtmlElement::Create("table", "imgTable", item.name);
    row->AddChild(table, kHtmlAtEnd);
    HtmlNodeRef cell = AppendElement(AppendElement(table, "tr"), "td");
    // The thumbnail and the name get a link node each, both leading to the details command of the
    // same object.
    HtmlNodeRef thumbnailLink = ItemLink(item.id, title, kCommandDetails);
    cell->AddChild(thumbnailLink, kHtmlAtEnd);
    HtmlNodeRef thumbnail = CreateEmptyElement("img", "imgThumbnail");
    // FileLinkUrl gives an empty string for a path that is not absolute, and the image then has an
    // empty source.
    AddAttribute(thumbnail, "src", FileLinkUrl(path));
    AddAttribute(thumbnail, "align", "left");
    thumbnailLink->AddChild(thumbnail, kHtmlAtEnd);
    HtmlNodeRef nameLink = ItemLink(item.id, title, kCommandDetails);
    AppendText(nameLink, item.name);
    cell->AddChild(nameLink, kHtmlAtEnd);
  } else {
    HtmlNodeRef name = AppendElement(row, "div", "objectName");
    setup.AddItemImage(name, setup.ImageUrl(kFileImage));
    HtmlNodeRef link = ItemLink(item.id, title, kCommandDetails);
    AppendText(link, item.name);
    name->AddChild(link, kHtmlAtEnd);
  }
  HtmlNodeRef span = AppendElement(AppendElement(row, "div", "objProperties"), "span", "objProp");
  AppendText(span, "Refers to: ");
  HtmlNodeRef refers = ItemLink(item.id, title, kCommandDetails);
  AppendText(refers, LocationText(path));
  span->AddChild(refers, kHtmlAtEnd);
  WriteAlsoInCategories(row, item);
  row->AddChild(DescriptionBlock(item.description), kHtmlAtEnd);
}

void CategorySummaryWeb::WriteAlsoInCategories(const HtmlNodeRef& row, const ItemFacts& item) {
  // Returning here keeps the label from standing alone when there are no other categories.
  if (item.categories.empty()) return;
  HtmlNodeRef properties = AppendElement(row, "div", "objProperties");
  AppendText(AppendElement(properties, "span", "objProp"), "Also in Categories:");
  // The fragment keeps the sorted spans apart from the label, so the label stays first whatever
  // the categories are called. It can be attached before it is filled, because the parent refers
  // to the same node.
  HtmlNodeRef list = CreateFragment();
  properties->AddChild(list, kHtmlAtEnd);
  for (const CategoryRef& category : item.categories) {
    HtmlNodeRef span = HtmlElement::Create("span", "objProp", category.name);
    span->AddChild(CategoryLink(category), kHtmlAtEnd);
    list->AddChild(span, kHtmlAscending);
  }
}
