// ArkProfile::LaunchPrimaryCategory: the primary category shown in the running browser program
// (through its class ArkBrowser, which starts the program when none runs) or in Tamsel Web.
#include "Common/COM/Face.h"
#include "Common/COM/UrlHandler.h"
#include "Common/COM/guid.h"
#include "Common/ReportMacros.h"
#include "browser/interfaces/ArkBrowser.h"
#include "client/ArkProfile.h"
#include "platform/com/com.h"

namespace {

constexpr DWORD kBrowserContext = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// What happened is reported; the caller learns nothing of it.
void ShowInBrowserProgram(const GUID& category) {
  try {
    Face<IArkBrowser> browser;
    HRESULT hr = CoCreateInstance(CLSID_ArkBrowser, nullptr, kBrowserContext, IID_OF(IArkBrowser),
                          reinterpret_cast<void**>(&browser.p));
    if (FAILED(hr)) {
      browser.p = nullptr;
      REPORT_HRESULT(hr);
    }
    if (browser.p) {
      hr = browser->DisplayCategory(category, FALSE);
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
  } catch (...) {
    REPORT_HRESULT(E_UNEXPECTED);
  }
}

void ShowInWebBrowser(const GUID& category) {
  UrlHandler("tamsel:navigate?id=" + guid(category).AsString()).LaunchInWebHost();
}

}  // namespace

void ArkProfile::LaunchPrimaryCategory(bool useStoredTarget, bool inBrowserProgram) {
  if (bindings.IsEmpty()) {
    REPORT_FAILURE("ArkProfile::LaunchPrimaryCategory: not bound to any categories.");
    return;
  }
  GUID primary = GUID_NULL;
  if (FAILED(bindings.p->GetAt(0, &primary))) return;
  const bool browserProgram =
      useStoredTarget ? (targetFlags & kTargetBrowserProgram) != 0 : inBrowserProgram;
  if (browserProgram)
    ShowInBrowserProgram(primary);
  else
    ShowInWebBrowser(primary);
}
