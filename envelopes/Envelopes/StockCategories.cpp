/*
 * Populates the envelope part of the category tree from two constant tables, one of categories and
 * one of the handlers to install on them. All categories are made first and kept in an array,
 * whose indexes the handler table then uses. Single failures are reported and the work goes on,
 * while one flag collects what the final result must say.
 */
#include "envelopes/Envelopes/StockCategories.h"

#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "curator/interfaces/CuratorIds.h"
#include "envelopes/interfaces/Envelopes.h"
#include "store/interfaces/StringToGuidMap.h"

namespace {

// A parent stands before its children, so that it has been requested by the time they are created
// under it. The order also fixes the indexes used in kHandlers, so a new row belongs at the end
// unless those are changed too.
constexpr StockEnvelopeCategory kCategories[] = {
    {"File Envelope", ArkID_FileEnvelope, ArkID_Root, "iFileEnvelope"},
    {"URL Envelope", ArkID_URLEnvelope, ArkID_FileEnvelope, "iURLEnvelope"},
    {"Image Envelope", ArkID_ImageEnvelope, ArkID_FileEnvelope, "iImgEnvelope"},
    {"Web Envelope", ArkID_WebEnvelope, ArkID_Root, "iWebEnvelope"},
    {"Web Clipping", ArkID_WebClipping, ArkID_WebEnvelope, "iWebClipping"},
    {"Wrapped Folders/Webs", ArkID_WebsWrapped, ArkID_Root, "iWebsWrapped"},
};

// The handlers in order of installation: the index of the category and the class.
struct Installation {
  size_t category;
  CLSID handler;
};
constexpr Installation kHandlers[] = {
    {5, CLSID_StringToGuidMap},
    {3, CLSID_WebEnvelope},
    {0, CLSID_FileEnvelope},
};

}  // namespace

std::span<const StockEnvelopeCategory> StockEnvelopeCategories() { return kCategories; }

HRESULT InstallStockEnvelopeCategories() {
  bool complete = true;
  try {
    PelServices services;
    // Without a curator nothing is attempted and nothing is reported.
    if (services.GetCurator().IsEmpty()) return E_FAIL;
    Interface<ICategory> categories[std::size(kCategories)];
    for (size_t i = 0; i < std::size(kCategories); ++i) {
      const StockEnvelopeCategory& stock = kCategories[i];
      categories[i] = services.CreateCategory(stock.id, stock.parent, stock.name);
      if (categories[i].IsEmpty()) {
        REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", kCategories[i].missing);
        complete = false;
      }
    }
    for (const Installation& installation : kHandlers) {
      ICategory* category = categories[installation.category].p;
      // A category that could not be had takes no handler; the others still do.
      if (!category) continue;
      HRESULT hr = category->AddHandler(installation.handler);
      if (FAILED(hr)) {
        REPORT_HRESULT(hr);
        // A failure with either of the other two handlers is reported but still lets the call
        // return S_OK.
        if (installation.handler == CLSID_FileEnvelope) complete = false;
      }
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Creating stock envelope category tree..");
    complete = false;
  }
  return complete ? S_OK : E_FAIL;
}
