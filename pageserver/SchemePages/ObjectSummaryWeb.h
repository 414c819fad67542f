// ObjectSummaryWeb: the page of a stored object that wraps a file: its title ("Item: <name>"), the
// navigation column, and the file (an image at full size, any other file as an icon) with its
// description, the commands that open it or its folder, and its file properties. An object that
// wraps no file gets a short page that says what it is.
#pragma once

#include <cstdint>
#include <string>

#include "pageserver/SchemePages/SummarySource.h"
#include "pageserver/SchemePages/SummaryWeb.h"

// Up to 1023 bytes the whole number and "bytes"; up to 1048575 "%.1f K" (1024 bytes), beyond
// "%.1f MB".
std::string SizeText(uint64_t size);
// The local date "%b %d, %Y" of a time (seconds since 1970); a time that cannot be converted, or
// one before the year 1900, gives the date of the time 0.
std::string FileDateText(int64_t time);

class ObjectSummaryWeb : public SummaryWeb {
 public:
  using SummaryWeb::SummaryWeb;

  // Reads the object and writes its page into the set-up's page text: the object page for an
  // object with a file envelope (true), else the page that says what the object is (false). A
  // failure while reading or writing throws.
  bool WriteObjectSummary(const GUID& id, SummarySource& source);
  // Writes the page of a file object from what was read.
  void WritePage(const ObjectPageFacts& page);
  // Writes the page of an object without a file: a web page or link (with a link to its address),
  // an object with neither envelope, or an id that names no object.
  void WriteItemKindPage(const ItemFacts& item);

 private:
  void WriteFileView(const HtmlNodeRef& parent, const ObjectPageFacts& page);
  void WriteImageView(const HtmlNodeRef& parent, const ObjectPageFacts& page);
  void WriteItemCommands(const HtmlNodeRef& parent, const ItemFacts& item);
  void WriteFileProperties(const HtmlNodeRef& parent, const ObjectPageFacts& page);
  void WriteImageProperties(const HtmlNodeRef& parent, const ObjectPageFacts& page);
  void WritePropertyRows(const HtmlNodeRef& parent, const ObjectPageFacts& page);
  // The item table with its one row and cell; the cell.
  HtmlNodeRef ItemCell(const HtmlNodeRef& parent);
};
