#include "browser/Tamsel/BrowserLaunch.h"

#include "Common/COM/Face.h"
#include "browser/interfaces/ArkBrowser.h"
#include "pageserver/TamselUrl/TamselUrl.h"
#include "platform/com/com.h"
#include "platform/com/remoting.h"

bool ShowInRunningBrowser(const std::string& url) {
  GUID id = GUID_NULL;
  if (!ArkIdOfTamselUrl(url, &id) || id == GUID_NULL) return false;
  if (FAILED(CoInitialize(nullptr))) return false;
  bool shown = false;
  {
    // Only a browser that runs: this program is the one to start otherwise.
    Face<IClassFactory> running;
    Face<IArkBrowser> browser;
    if (SUCCEEDED(CoGetRunningClassObject(CLSID_ArkBrowser, IID_OF(IClassFactory),
                                          reinterpret_cast<void**>(&running.p))) &&
        running.p &&
        SUCCEEDED(running->CreateInstance(nullptr, IID_OF(IArkBrowser),
                                          reinterpret_cast<void**>(&browser.p))) &&
        browser.p)
      shown = browser->DisplayCategory(id, TRUE) == S_OK;
  }
  CoUninitialize();
  return shown;
}
