// SummaryCreation: the set-up of a summary page: the style settings of the per-machine key
// Software\Orvale\Style (values "summaryCSS" and "summaryImgRoot"), the page's root element and
// its home category.
#pragma once

#include <string>

#include "client/HtmlSummary/HtmlNode.h"
#include "platform/base/guid.h"

class SummaryCreation {
 public:
  // Reads the style settings. A missing key is reported (as a registry error, "retrieving the
  // Summary Registry key") and leaves both empty; a missing value leaves its text empty.
  SummaryCreation();
  virtual ~SummaryCreation() = default;

  std::string styleSheet;
  std::string imageRoot;
  HtmlNodeRef root;
  GUID homeCategory;
};
