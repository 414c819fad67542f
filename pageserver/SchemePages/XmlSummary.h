// XmlSummary: the XML form of a category's summary, for a tamsel: URL whose query holds "xml".
// A UTF-8 document (declared) whose element "CategorySummary" holds, in this order:
//   Category         Name, ID (braced upper case), Description
//   ChildCategories  ChildCategory elements (Name, ID, Description, Icon), in name order
//   ChildObjects     Object elements in name order: a web object's Name, Icon, Location,
//                    Description, ClippingSource (Src, DateClipped; stored clippings only) and
//                    ParentCategories; a file object's div "objectName" (an image's thumbnail, or
//                    the Icon, a link and "References: "), ParentCategories (not for images) and
//                    Description; nothing for an object with neither envelope.
// Every text and attribute is escaped, and characters XML cannot hold are left out, so that the
// document is well-formed whatever the data holds.
#pragma once

#include <string>
#include <string_view>

#include "pageserver/SchemePages/PageSetup.h"
#include "pageserver/SchemePages/SummarySource.h"

// The text without what XML 1.0 cannot hold: malformed UTF-8 becomes U+FFFD; control characters
// other than tab, line feed and carriage return, and U+FFFE and U+FFFF are left out.
std::string XmlCharacters(std::string_view text);

class XmlSummary {
 public:
  // Reads the category's summary and writes it into the set-up's page text; false (the page
  // empty) without an entry. A failure while reading or writing throws.
  bool WriteXmlSummary(ICacheEntry* entry, SummarySource& source);
  // Writes the document from what was read.
  void WritePage(const CategoryPageFacts& summary);

  PageSetup setup;

 private:
  HtmlNodeRef ChildCategory(const SubcategoryFacts& subcategory);
  HtmlNodeRef Object(const ItemFacts& item);
  void WebObject(const HtmlNodeRef& object, const ItemFacts& item);
  void FileObject(const HtmlNodeRef& object, const ItemFacts& item);
  void ParentCategories(const HtmlNodeRef& object, const ItemFacts& item);
};
