// CategorySummaryWeb: the page of a category: its title ("Category: <name>"), description and
// quick help, the navigation column, its subcategories ("Child Categories:") and the rows of the
// objects it holds ("Clippings:"), each list in name order (ContainedItems.cpp for the rows).
#pragma once

#include <functional>
#include <vector>

#include "pageserver/SchemePages/SummarySource.h"
#include "pageserver/SchemePages/SummaryWeb.h"

class CategorySummaryWeb : public SummaryWeb {
 public:
  using SummaryWeb::SummaryWeb;

  // Reads the category's page and writes it into the set-up's page text; false (nothing written)
  // without an entry. A failure while reading or writing throws.
  bool WriteCategorySummary(ICacheEntry* entry, SummarySource& source);
  // Writes the page from what was read.
  void WritePage(const CategoryPageFacts& page);
  // Writes the page from what was read but the items: writeRows adds their rows to the list
  // it is given (when there are items).
  void WritePage(const CategoryPageFacts& page, bool hasItems,
                 const std::function<void(const HtmlNodeRef&)>& writeRows);

 private:
  void WriteCategoryTitle(const HtmlNodeRef& body, const CategoryPageFacts& page);
  void WriteChildCategories(const HtmlNodeRef& childBlock,
                            const std::vector<SubcategoryFacts>& subcategories);
  HtmlNodeRef ChildCategoryRow(const SubcategoryFacts& subcategory);

  // The rows of the objects, added to the list in name order (ContainedItems.cpp).
  void AddItemRows(const HtmlNodeRef& list, const std::vector<ItemFacts>& items);
  HtmlNodeRef ItemRow(const ItemFacts& item);
  void WebItemRow(const HtmlNodeRef& row, const ItemFacts& item);
  void FileItemRow(const HtmlNodeRef& row, const ItemFacts& item);
  void WriteAlsoInCategories(const HtmlNodeRef& row, const ItemFacts& item);
};
