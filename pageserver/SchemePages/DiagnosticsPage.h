// The diagnostics page: the contents of the three string-to-GUID maps that tie web-clipping
// folders, file paths and wrapped webs to objects, one table row per name with the ids mapped to
// it. Names and ids are written as text (escaped).
#pragma once

#include <string_view>

#include "pageserver/SchemePages/PageSetup.h"
#include "platform/base/guid.h"

class DiagnosticsPage {
 public:
  // Builds the page into the set-up's root and stores its text in the set-up; true.
  bool WriteDiagnosticsSummary();
  // One map's label row and its entries, appended to the table. A map that cannot be reached
  // leaves only the label row.
  void WriteMapTable(std::string_view label, const HtmlNodeRef& table, const GUID& category);

  PageSetup setup;
};
