// PageRequest: the record of one tamsel: request, read by the worker thread and every page writer.
#pragma once

#include <string>

#include "pageserver/TamselUrl/TamselUrl.h"
#include "platform/base/guid.h"
#include "platform/web/urlmon.h"

// Print modes.
enum PrintMode : LONG { kScreenVersion = 1, kPrinterVersion = 2 };

// The diagnostics page's id, served for a query with "diag" and without "id".
inline constexpr GUID kDiagnosticsId = MakeGuid("{467E2B21-EB52-475A-9DF2-2B829CE72E4D}");

struct PageRequest {
  GUID id = GUID_NULL;     // the requested category or object
  bool xml = false;        // the request asks for XML
  bool ready = false;      // the page text can be read
  std::string url;         // the request's URL
  LONG printMode = kScreenVersion;
  TamselCommand command = kCommandDetails;
  // The host's sink, for the page writers that want it (none does); the worker holds its own
  // reference for its run.
  IInternetProtocolSink* sink = nullptr;
};
