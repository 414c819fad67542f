// The stock envelope categories: "File Envelope" (with "URL Envelope" and "Image Envelope" below
// it) and "Web Envelope" (with "Web Clipping") and "Wrapped Folders/Webs" under the root, each
// found or made with its fixed GUID and name, and the handler classes installed on three of them.
// Installing them is the library's part in populating a new database.
#pragma once

#include <span>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

struct StockEnvelopeCategory {
  const char* name;
  GUID id;
  GUID parent;
  const char* missing;  // the assertion reported when it cannot be had
};

// The six categories in order of installation.
std::span<const StockEnvelopeCategory> StockEnvelopeCategories();

// Through the server object: every category is found or made under its parent; then
// StringToGuidMapper is installed on "Wrapped Folders/Webs", WebEnvelope on "Web Envelope" and
// FileEnvelope on "File Envelope". A category that cannot be had is reported and takes no
// handler, the others still do. S_OK when all six categories were had and FileEnvelope was
// installed; E_FAIL otherwise (E_FAIL also after an exception, which is reported).
HRESULT InstallStockEnvelopeCategories();
