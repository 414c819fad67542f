#include "browser/Tamsel/BrowserLaunch.h"

#include "Common/COM/Face.h"
#include "browser/interfaces/ArkBrowser.h"
#include "pageserver/TamselUrl/TamselUrl.h"
#include "platform/com/com.h"

bool ShowInRunningBrowser(const std::string& url) {
  GUID id = GUID_NULL;
  if (!ArkIdOfTamselUrl(url, &id) || id == GUID_NULL) return false;
  if (FAILED(CoInitialize(nullptr))) return false;
  bool shown = false;
  {
    Face<IArkBrowser> browser;
    if (SUCCEEDED(CoCreateInstance(CLSID_ArkBrowser, nullptr, CLSCTX_LOCAL_SERVER,
                                   IID_OF(IArkBrowser), reinterpret_cast<void**>(&browser.p))) &&
        browser.p)
      shown = browser->DisplayCategory(id, TRUE) == S_OK;
  }
  CoUninitialize();
  return shown;
}
