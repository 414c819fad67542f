/*
 * Builds the page of one category: title, quick help, body table, child categories, then
 * clippings. Both ways in end in the WritePage that takes a callback, which lays out the frame and
 * leaves the item rows to that callback. WriteCategorySummary reads items in chunks and hands them
 * to a RowWriterThread; the other overload adds rows for items already in the page facts.
 */
#include "pageserver/SchemePages/CategorySummaryWeb.h"

#include <algorithm>

#include "pageserver/SchemePages/PageBuilding.h"
#include "pageserver/SchemePages/RowWriterThread.h"

namespace {
// Objects read from the server at a time while the rows of those before are written: a small
// first chunk that the writing can start on, then chunks twice as large up to what one call
// reads (each call costs the server a reader of its own).
constexpr size_t kFirstRowChunk = 250;
}  // namespace

bool CategorySummaryWeb::WriteCategorySummary(ICacheEntry* entry, SummarySource& source) {
  // Cleared before the null check, so a missing entry leaves no text of an earlier page behind.
  setup.pageText.clear();
  if (!entry) return false;
  const CategoryPageFacts page =
      source.ReadCategoryPageBesideItems(entry, printMode == kScreenVersion);
  const std::vector<GUID> ids = source.ReadObjectIds(entry, page.category.id);
  WritePage(page, !ids.empty(), [&](const HtmlNodeRef& list) {
    RowWriterThread rows([&](const std::vector<ItemFacts>& chunk) { AddItemRows(list, chunk); });
    size_t chunk = kFirstRowChunk;
    // The comma order matters: first advances by the old chunk before chunk doubles. With 600 ids
    // and a limit of at least 500, the reads cover 0 to 249, then 250 to 599.
    for (size_t first = 0; first < ids.size();
         first += chunk, chunk = std::min<size_t>(chunk * 2, kMaxObjectSummaries)) {
      const size_t end = std::min(ids.size(), first + chunk);
      rows.Add(source.ReadItems(std::vector<GUID>(ids.begin() + first, ids.begin() + end),
                                page.category.id, kItemWhole));
    }
    // Called before the callback returns, since the row lambda uses list by reference and
    // WritePage goes on to FinishPage.
    rows.Finish();
  });
  return true;
}

void CategorySummaryWeb::WritePage(const CategoryPageFacts& page) {
  WritePage(page, !page.items.empty(),
            [&](const HtmlNodeRef& list) { AddItemRows(list, page.items); });
}

// hasItems is passed separately because WriteCategorySummary knows only the ids here; its items
// are read inside writeRows. When it is false, writeRows is not called and the "Clippings:" label
// is left out too.
void CategorySummaryWeb::WritePage(const CategoryPageFacts& page, bool hasItems,
                                   const std::function<void(const HtmlNodeRef&)>& writeRows) {
  pageId = page.category.id;
  HtmlNodeRef body = StartFrame(page.category.name);
  WriteCategoryTitle(body, page);
  if (!page.quickHelpPath.empty()) setup.EmbedChildFile(body, page.quickHelpPath);
  HtmlNodeRef cell = WriteBodyTable(body, page.parents, page.favorites);
  if (!page.subcategories.empty()) {
    HtmlNodeRef childBlock = AppendElement(cell, "div", "childBlock");
    AppendText(AppendElement(childBlock, "div", "sectionLabel"), "Child Categories:");
    WriteChildCategories(childBlock, page.subcategories);
  }
  if (hasItems) {
    HtmlNodeRef childBlock = AppendElement(cell, "div", "childBlock");
    AppendText(AppendElement(childBlock, "div", "sectionLabel"), "Clippings:");
    HtmlNodeRef list = CreateFragment();
    childBlock->AddChild(list, kHtmlAtEnd);
    writeRows(list);
  }
  setup.FinishPage();
}

void CategorySummaryWeb::WriteCategoryTitle(const HtmlNodeRef& body,
                                            const CategoryPageFacts& page) {
  AppendText(AppendElement(body, "div", "titleCategory"), "Category: " + page.category.name);
  body->AddChild(DescriptionBlock(page.description), kHtmlAtEnd);
  AppendMarkup(AppendElement(body, "div", "titleSeparator"), "&nbsp;");
}

void CategorySummaryWeb::WriteChildCategories(const HtmlNodeRef& childBlock,
                                              const std::vector<SubcategoryFacts>& subcategories) {
  HtmlNodeRef list = CreateFragment();
  childBlock->AddChild(list, kHtmlAtEnd);
  // Rows go in with kHtmlAscending, not kHtmlAtEnd, so their order need not follow the vector's.
  for (const SubcategoryFacts& subcategory : subcategories)
    list->AddChild(ChildCategoryRow(subcategory), kHtmlAscending);
}

HtmlNodeRef CategorySummaryWeb::ChildCategoryRow(const SubcategoryFacts& subcategory) {
  HtmlNodeRef row = HtmlElement::Create("div", "subCategory", subcategory.category.name);
  HtmlNodeRef name = AppendElement(row, "div", "subCategoryName");
  setup.AddItemImage(name, setup.ImageUrl(kCategoryImage));
  name->AddChild(CategoryLink(subcategory.category), kHtmlAtEnd);
  ArkSeparator(row);
  row->AddChild(DescriptionBlock(subcategory.description), kHtmlAtEnd);
  return row;
}
