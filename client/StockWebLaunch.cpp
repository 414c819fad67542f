// Opening a web's index page in the user's browser.
#include "Common/ErrorAndMessage.h"
#include "Common/ReportMacros.h"
#include "client/OpenerWatch.h"
#include "client/StockWeb.h"

namespace {

constexpr char kCaption[] = "Cannot open the web";
constexpr char kBrowserFailed[] = "Your Web browser failed to open;  the web cannot be displayed.";

void ShowCannotOpen(const char* text) {
  ErrorAndMessage::Show(text, kCaption, MB_OK | MB_ICONSTOP, "");
}

}  // namespace

void StockWeb::LaunchInBrowser() {
  try {
    if (envelope.IsEmpty()) {
      REPORT_FAILURE(
          "StockWeb::LaunchInBrowser: unbound to the WebEnvelope when asked to launch a Web "
          "browser.");
      ShowCannotOpen("There is no web entry listed for this window.");
      return;
    }
    // The opener may fail long after this returns; the watch tells it then, with the address.
    if (!OpenWatched(GetIndexURI(), OpenerFailureText{kCaption, kBrowserFailed, "address"}))
      REPORT_FAILURE("StockWeb::LaunchInBrowser: failed to launch the UrlHandler.");
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
    ShowCannotOpen(kBrowserFailed);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught launching the manual-viewing browser.");
    ShowCannotOpen(kBrowserFailed);
  }
}
