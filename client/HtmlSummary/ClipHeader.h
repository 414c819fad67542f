// ClipHeader: the header block that a stored web clipping shows above its page: the clipping's
// name, and where and when it was clipped, with a link to its source.
#pragma once

#include <string>

#include "Common/COM/FacePtr.h"
#include "client/HtmlSummary/SummaryCreation.h"
#include "client/StockWeb.h"

class ClipHeader : public SummaryCreation {
 public:
  explicit ClipHeader(FacePtr<StockWeb> clipping) : clipping(std::move(clipping)) {}

  // Builds the header into root and writes it into text; whether the text is not empty. The name
  // is read again with refresh (or when none was read yet). Names, times and URLs are escaped;
  // the link to the source is made only for an http, https, ftp, file or tamsel URL.
  bool Write(bool refresh);

  FacePtr<StockWeb> clipping;
  std::string text;
};
