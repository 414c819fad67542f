/*
 * Construction fills the style settings from the per-machine registry and turns an exception from
 * those reads into a report, so the caller still gets an object.
 */
#include "client/HtmlSummary/SummaryCreation.h"

#include "Common/RegistryKey.h"
#include "Common/ReportMacros.h"
#include "client/StockIds.h"

namespace {
constexpr char kStyleKey[] = "Software\\Orvale\\Style";
}  // namespace

SummaryCreation::SummaryCreation() : homeCategory(ArkID_CategoryTree) {
  try {
    RegistryKey machine;
    machine.Open(HKEY_LOCAL_MACHINE, nullptr, KEY_READ);
    if (!machine.KeyPathExists(kStyleKey))
      throw RegKeyError("retrieving the Summary Registry key",
                        static_cast<DWORD>(REGDB_E_KEYMISSING), TRUE);
    RegistryKey style;
    style.Open(HKEY_LOCAL_MACHINE, kStyleKey, KEY_READ);
    // The two reads run in order: if the second throws, styleSheet keeps its text and imageRoot
    // stays empty.
    if (style.HasValue("summaryCSS")) styleSheet = style.GetString("summaryCSS");
    if (style.HasValue("summaryImgRoot")) imageRoot = style.GetString("summaryImgRoot");
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught constructing a Summary Creation.");
  }
}
