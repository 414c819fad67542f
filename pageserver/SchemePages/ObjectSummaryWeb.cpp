/*
 * Builds the page of one stored object from the facts a SummarySource reads. WriteObjectSummary
 * picks the page by the item's kind; WritePage then picks the image or the file view by the path's
 * extension. Both views append their parts in page order to the cell they are given, and end with
 * the commands and the property rows. The pages share the set-up, pageId and printMode with the
 * base class, and FinishPage must come after everything has been added.
 */
#include "pageserver/SchemePages/ObjectSummaryWeb.h"

#include <charconv>
#include <ctime>

#include "Common/PathText.h"
#include "pageserver/SchemePages/PageBuilding.h"
#include "platform/base/unicode.h"

namespace {

constexpr char kDateFormat[] = "%b %d, %Y";

HtmlNodeRef AddTableRow(const HtmlNodeRef& table, std::string key, int mode) {
  HtmlNodeRef row = HtmlElement::Create("tr", {}, std::move(key));
  table->AddChild(row, mode);
  return row;
}

// A cell with the class (also when empty), colspan and width; the text, or "&nbsp;" when empty.
HtmlNodeRef AddTableCell(const HtmlNodeRef& row, std::string cssClass, int colspan, int width,
                         std::string_view text) {
  // The three attributes are added to every cell, so a colspan or width of 0 is passed on as "0"
  // and not left out.
  HtmlNodeRef cell = AppendElement(row, "td");
  AddAttribute(cell, "class", std::move(cssClass));
  AddAttribute(cell, "colspan", std::to_string(colspan));
  AddAttribute(cell, "width", std::to_string(width));
  if (text.empty())
    AppendMarkup(cell, "&nbsp;");
  else
    AppendText(cell, text);
  return cell;
}

void AddPropertyRow(const HtmlNodeRef& row, std::string_view label, std::string_view value) {
  AddTableCell(row, {}, 0, 0, label);
  AddTableCell(row, {}, 0, 0, value);
}

// Decides only the wording of the open command: the command sent is the same for programs and
// documents.
bool IsProgramExtension(std::string_view extension) {
  return EqualsNoCase(extension, "exe") || EqualsNoCase(extension, "com");
}

}  // namespace

// Examples: 1023 gives "1023 bytes", 1536 gives "1.5 K", 1048575 rounds to "1024.0 K" and 1048576
// gives "1.0 MB". There is no larger unit, so 5368709120 gives "5120.0 MB".
std::string SizeText(uint64_t size) {
  if (size <= 1023) return std::to_string(size) + " bytes";
  double value = static_cast<double>(size);
  const char* unit = "K";
  if (size > 1048575) {
    value /= 1048576.0;
    unit = "MB";
  } else {
    value /= 1024.0;
  }
  // Large enough for any size, so the result needs no error check: the greatest 64-bit value
  // divided by 1048576 prints as "17592186044416.0", 16 characters.
  char number[64];
  // Written the same in every locale.
  const auto written =
      std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, 1);
  // to_chars writes no terminating zero; the end of the number is known only from written.ptr.
  return std::string(number, written.ptr) + " " + unit;
}

std::string FileDateText(int64_t time) {
  auto seconds = static_cast<time_t>(time);
  std::tm local{};
  // The comparison catches a time that does not fit time_t, localtime_r fails when the year does
  // not fit, and tm_year counts from 1900, so a negative value is an earlier year. The fallback is
  // still shown in local time: west of Greenwich, time 0 falls on Dec 31, 1969.
  if (static_cast<int64_t>(seconds) != time || !localtime_r(&seconds, &local) || local.tm_year < 0)
    seconds = 0;
  return PathText::FormatTime(seconds, kDateFormat);
}

bool ObjectSummaryWeb::WriteObjectSummary(const GUID& id, SummarySource& source) {
  // Cleared before reading, so a failure that throws does not leave the text of an earlier page
  // behind.
  setup.pageText.clear();
  pageId = id;
  ObjectPageFacts page = source.ReadObjectPage(id, printMode == kScreenVersion);
  if (page.item.kind != ItemKind::kFile) {
    WriteItemKindPage(page.item);
    return false;
  }
  WritePage(page);
  return true;
}

void ObjectSummaryWeb::WritePage(const ObjectPageFacts& page) {
  const ItemFacts& item = page.item;
  // Set here as well as in WriteObjectSummary, because this method is public and can be called
  // with facts read elsewhere.
  pageId = item.id;
  HtmlNodeRef body = StartFrame(item.name);
  AppendText(AppendElement(body, "div", "titleCategory"), "Item: " + item.name);
  HtmlNodeRef cell = WriteBodyTable(body, item.categories, page.favorites, kNoCategoryText);
  if (IsImageExtension(PathText::GetExtension(item.path)))
    WriteImageView(cell, page);
  else
    WriteFileView(cell, page);
  setup.FinishPage();
}

void ObjectSummaryWeb::WriteItemKindPage(const ItemFacts& item) {
  // An id that could not be opened has no name or categories to show, so this page starts without
  // the frame that the other cases use.
  if (!item.opened) {
    HtmlNodeRef body = setup.StartPage("Unknown Item Requested");
    AppendText(AppendElement(body, "div", "titleCategory"), "Item not found");
    setup.FinishPage();
    return;
  }
  HtmlNodeRef body = StartFrame(item.name);
  AppendText(AppendElement(body, "div", "titleCategory"), "Item: " + item.name);
  HtmlNodeRef about = AppendElement(body, "div", "description");
  if (item.kind == ItemKind::kWeb) {
    AppendText(about, "This item is a web page or a link; it is shown at its own address: ");
    HtmlNodeRef link = CreateDataLink(item.indexUri, nullptr);
    AppendText(link, item.indexUri);
    about->AddChild(link, kHtmlAtEnd);
  } else {
    AppendText(about, "This item stands for no file and no web page.");
  }
  setup.FinishPage();
}

// The cell is made with empty text and therefore already holds "&nbsp;"; the view's content
// follows it.
HtmlNodeRef ObjectSummaryWeb::ItemCell(const HtmlNodeRef& parent) {
  HtmlNodeRef table = AppendElement(parent, "table", "itemTable");
  return AddTableCell(AddTableRow(table, {}, kHtmlAtEnd), {}, 0, 0, {});
}

void ObjectSummaryWeb::WriteFileView(const HtmlNodeRef& parent, const ObjectPageFacts& page) {
  const ItemFacts& item = page.item;
  HtmlNodeRef outer = AppendElement(ItemCell(parent), "div", "fileSingleOuter");
  HtmlNodeRef link = CreateDataLink(FileLinkUrl(item.path), item.name.c_str());
  outer->AddChild(link, kHtmlAtEnd);
  HtmlNodeRef icon = CreateEmptyElement("img", "fileImageSingle");
  AddAttribute(icon, "src", setup.ImageUrl(kFileImage));
  AddAttribute(icon, "align", "left");
  AddAttribute(icon, "border", "0");
  link->AddChild(icon, kHtmlAtEnd);
  AppendText(AppendElement(outer, "div", "fileItemTitle"), item.name);
  // The description stands directly in this view, while the image view leaves it to
  // WriteImageProperties.
  outer->AddChild(DescriptionBlock(item.description), kHtmlAtEnd);
  WriteItemCommands(outer, item);
  WriteFileProperties(outer, page);
}

void ObjectSummaryWeb::WriteImageView(const HtmlNodeRef& parent, const ObjectPageFacts& page) {
  const ItemFacts& item = page.item;
  HtmlNodeRef outer = AppendElement(ItemCell(parent), "div", "imgSingleOuter");
  HtmlNodeRef inner = AppendElement(outer, "div", "imgSingleInner");
  AppendText(AppendElement(inner, "div", "itemTitle"), item.name);
  // One URL serves both as the link's target and as the image's source, so a click opens the same
  // file by itself.
  const std::string url = FileLinkUrl(item.path);
  HtmlNodeRef link = CreateDataLink(url, item.name.c_str());
  inner->AddChild(link, kHtmlAtEnd);
  HtmlNodeRef image = CreateEmptyElement("img", "itemImageSingle");
  AddAttribute(image, "src", url);
  link->AddChild(image, kHtmlAtEnd);
  WriteItemCommands(inner, item);
  WriteImageProperties(outer, page);
}

void ObjectSummaryWeb::WriteItemCommands(const HtmlNodeRef& parent, const ItemFacts& item) {
  // The commands are links, which are of no use on paper.
  if (printMode == kPrinterVersion) return;
  HtmlNodeRef line = AppendElement(parent, "div", "itemCmdLine");
  // This link goes to the file's own URL, whereas the two after it go through ItemLink with the
  // object's id and a command.
  HtmlNodeRef browse =
      CreateDataLink(FileLinkUrl(item.path), "Open this item in this Internet browser");
  AppendText(browse, "Navigate to in browser");
  line->AddChild(browse, kHtmlAtEnd);
  AppendMarkup(line, " ... ");
  const bool program = IsProgramExtension(PathText::GetExtension(item.path));
  HtmlNodeRef open = ItemLink(
      item.id, program ? "Launch this application" : "Open this item in its default application",
      kCommandActivate);
  AppendText(open, program ? "Launch" : "Open in app");
  line->AddChild(open, kHtmlAtEnd);
  AppendMarkup(line, " ... ");
  HtmlNodeRef folder = ItemLink(item.id, "Open the item's folder", kCommandExplore);
  AppendText(folder, "Open folder");
  line->AddChild(folder, kHtmlAtEnd);
}

void ObjectSummaryWeb::WriteFileProperties(const HtmlNodeRef& parent, const ObjectPageFacts& page) {
  HtmlNodeRef table = AppendElement(parent, "table", "fileSingleProperties");
  AddTableCell(AddTableRow(table, {}, kHtmlAtEnd), {}, 2, 0, {});
  WritePropertyRows(parent, page);
}

void ObjectSummaryWeb::WriteImageProperties(const HtmlNodeRef& parent,
                                            const ObjectPageFacts& page) {
  HtmlNodeRef table = AppendElement(parent, "table", "imgSingleProperties");
  HtmlNodeRef cell = AddTableCell(AddTableRow(table, {}, kHtmlAtEnd), {}, 2, 0, {});
  cell->AddChild(DescriptionBlock(page.item.description), kHtmlAtEnd);
  // The rows go into a second table beside this one, under the same parent.
  WritePropertyRows(parent, page);
}

void ObjectSummaryWeb::WritePropertyRows(const HtmlNodeRef& parent, const ObjectPageFacts& page) {
  HtmlNodeRef table = AppendElement(parent, "table");
  HtmlNodeRef first = AddTableRow(table, {}, kHtmlAtEnd);
  // Without file facts the table keeps just its one empty row; page.file must not be dereferenced
  // before this test.
  if (!page.file) return;
  AddPropertyRow(first, "Created:", FileDateText(page.file->created));
  AddPropertyRow(AddTableRow(table, {}, kHtmlAtEnd),
                 "Modified:", FileDateText(page.file->modified));
  AddPropertyRow(AddTableRow(table, {}, kHtmlAtEnd), "Size:", SizeText(page.file->size));
  AddPropertyRow(AddTableRow(table, {}, kHtmlAtEnd), "Path:", page.item.path);
}
