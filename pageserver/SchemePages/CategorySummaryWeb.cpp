#include "pageserver/SchemePages/CategorySummaryWeb.h"

#include "pageserver/SchemePages/PageBuilding.h"

bool CategorySummaryWeb::WriteCategorySummary(ICacheEntry* entry, SummarySource& source) {
  setup.pageText.clear();
  if (!entry) return false;
  WritePage(source.ReadCategoryPage(entry, printMode == kScreenVersion));
  return true;
}

void CategorySummaryWeb::WritePage(const CategoryPageFacts& page) {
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
  if (!page.items.empty()) {
    HtmlNodeRef childBlock = AppendElement(cell, "div", "childBlock");
    AppendText(AppendElement(childBlock, "div", "sectionLabel"), "Clippings:");
    WriteContainedItems(childBlock, page.items);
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
