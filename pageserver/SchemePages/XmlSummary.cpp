/*
 * Builds a category's XML as a tree of the page kit's HTML nodes and turns it into text with a
 * single Write. WriteXmlSummary reads the facts, and WritePage lays out the category, its
 * subcategories and its items, leaving the result in setup.pageText. Names, descriptions, paths
 * and URLs from the data pass through XmlCharacters on their way into a node's text or attribute,
 * because escaping alone cannot make a forbidden control character legal in XML.
 */
#include "pageserver/SchemePages/XmlSummary.h"

#include "Common/PathText.h"
#include "pageserver/SchemePages/PageBuilding.h"
#include "pageserver/SchemePages/SummaryWeb.h"
#include "platform/base/unicode.h"

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

bool IsXmlCharacter(char32_t c) {
  // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0 allows;
  // 0x0B, for example, is dropped.
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  return c != 0xFFFE && c != 0xFFFF;
}

// An element holding the text (escaped).
HtmlNodeRef AppendXml(const HtmlNodeRef& parent, std::string tag, std::string_view text) {
  HtmlNodeRef element = AppendElement(parent, std::move(tag));
  AppendText(element, XmlCharacters(text));
  return element;
}

void AddXmlAttribute(const HtmlNodeRef& element, std::string name, std::string_view value) {
  AddAttribute(element, std::move(name), XmlCharacters(value));
}

// An "a" element with the title and, for a file URL, the href.
HtmlNodeRef XmlLink(const std::string& url, const std::string& title) {
  return CreateDataLink(XmlCharacters(url), XmlCharacters(title).c_str());
}

}  // namespace

std::string XmlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // NextCodePoint moves the position on, so the loop has no step of its own. The bytes 61 01 62
  // come out as "ab".
  for (size_t at = 0; at < text.size();) {
    const char32_t c = NextCodePoint(text, &at);
    if (IsXmlCharacter(c)) AppendUtf8(&out, c);
  }
  return out;
}

bool XmlSummary::WriteXmlSummary(ICacheEntry* entry, SummarySource& source) {
  // Cleared first, so a null entry leaves an empty page and not the text of an earlier call.
  setup.pageText.clear();
  if (!entry) return false;
  WritePage(source.ReadCategorySummary(entry));
  return true;
}

void XmlSummary::WritePage(const CategoryPageFacts& summary) {
  setup.root = CreateFragment();
  HtmlNodeRef document = AppendElement(setup.root, "CategorySummary");
  HtmlNodeRef category = AppendElement(document, "Category");
  AppendXml(category, "Name", summary.category.name);
  AppendXml(category, "ID", GuidToString(summary.category.id));
  AppendXml(category, "Description", summary.description);
  // Without subcategories the ChildCategories element is left out altogether, not written empty.
  if (!summary.subcategories.empty()) {
    HtmlNodeRef list = CreateFragment();
    // The fragment is attached while still empty; nodes are shared by reference, so the children
    // added afterwards still appear in the output.
    AppendElement(document, "ChildCategories")->AddChild(list, kHtmlAtEnd);
    for (const SubcategoryFacts& subcategory : summary.subcategories)
      list->AddChild(ChildCategory(subcategory), kHtmlAscending);
  }
  if (!summary.items.empty()) {
    HtmlNodeRef list = CreateFragment();
    AppendElement(document, "ChildObjects")->AddChild(list, kHtmlAtEnd);
    for (const ItemFacts& item : summary.items) list->AddChild(Object(item), kHtmlAscending);
  }
  // The declaration is not part of the tree, and XML allows it only at the very start, so it is
  // put in front of the written text.
  setup.pageText = kDeclaration + setup.root->Write();
}

HtmlNodeRef XmlSummary::ChildCategory(const SubcategoryFacts& subcategory) {
  // The name passed here gives the element its place in the caller's kHtmlAscending list; the Name
  // element below is only output.
  HtmlNodeRef element = HtmlElement::Create("ChildCategory", {}, subcategory.category.name);
  AppendXml(element, "Name", subcategory.category.name);
  AppendXml(element, "ID", GuidToString(subcategory.category.id));
  AppendXml(element, "Description", subcategory.description);
  AppendXml(element, "Icon", setup.ImageUrl(kCategoryImage));
  return element;
}

HtmlNodeRef XmlSummary::Object(const ItemFacts& item) {
  HtmlNodeRef element = HtmlElement::Create("Object", {}, item.name);
  if (item.kind == ItemKind::kWeb) WebObject(element, item);
  if (item.kind == ItemKind::kFile) FileObject(element, item);
  return element;
}

void XmlSummary::WebObject(const HtmlNodeRef& object, const ItemFacts& item) {
  AppendXml(object, "Name", item.name);
  AppendXml(object, "Icon", setup.ImageUrl(WebItemImage(item.linkOnly, item.mappedPath)));
  AppendXml(object, "Location", item.indexUri);
  AppendXml(object, "Description", item.description);
  if (!item.linkOnly) {
    HtmlNodeRef source = AppendElement(object, "ClippingSource");
    AppendXml(source, "Src", item.sourceUrl);
    AppendXml(source, "DateClipped", PathText::FormatTime(item.time, kClipDateFormat));
  }
  ParentCategories(object, item);
}

void XmlSummary::FileObject(const HtmlNodeRef& object, const ItemFacts& item) {
  // A file object gets no Name element: the name of an ordinary file is the text of its link, and
  // an image shows just the thumbnail, with the path in the link's title.
  HtmlNodeRef name = AppendElement(object, "div", "objectName");
  const std::string url = FileLinkUrl(item.path);
  const std::string title = "Links to: " + item.path;
  const bool image = IsImageExtension(PathText::GetExtension(item.path));
  if (image) {
    HtmlNodeRef link = XmlLink(url, title);
    AppendElement(name, "div", "imgThumbnail")->AddChild(link, kHtmlAtEnd);
    // An element with its closing tag: the document stays well-formed.
    AddXmlAttribute(AppendElement(link, "img", "imgThumbnail"), "src", url);
  } else {
    AppendXml(name, "Icon", setup.ImageUrl(kFileImage));
    HtmlNodeRef link = XmlLink(url, title);
    AppendText(link, XmlCharacters(item.name));
    name->AddChild(link, kHtmlAtEnd);
    HtmlNodeRef span =
        AppendElement(AppendElement(name, "div", "objProperties"), "span", "objProp");
    AppendText(span, "References: ");
    HtmlNodeRef references = XmlLink(url, title);
    AppendText(references, XmlCharacters(item.path));
    span->AddChild(references, kHtmlAtEnd);
    ParentCategories(object, item);
  }
  AppendXml(object, "Description", item.description);
}

void XmlSummary::ParentCategories(const HtmlNodeRef& object, const ItemFacts& item) {
  // Unlike the lists in WritePage, this one is not checked for being empty: an item in no category
  // still gets an empty ParentCategories element.
  HtmlNodeRef list = CreateFragment();
  AppendElement(object, "ParentCategories")->AddChild(list, kHtmlAtEnd);
  for (const CategoryRef& category : item.categories) {
    HtmlNodeRef parent = HtmlElement::Create("ParentCategory", {}, category.name);
    AddXmlAttribute(parent, "Name", category.name);
    AddXmlAttribute(parent, "ID", GuidToString(category.id));
    list->AddChild(parent, kHtmlAscending);
  }
}
