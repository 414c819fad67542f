/*
 * Answers the band by calling the functions in `host_` afresh each time, so once Detach() has
 * emptied them, window and service requests fail and focus reports are dropped.
 */
#include "platform/shell/webhost/band_site.h"

namespace webhost {

HRESULT BandSite::OnFocusChangeIS(IUnknown*, BOOL gained) {
  if (host_.focusChanged) host_.focusChanged(gained != FALSE);
  return S_OK;
}

HRESULT BandSite::GetWindow(HWND* window) {
  if (!window) return E_INVALIDARG;
  *window = host_.window ? host_.window() : nullptr;
  return *window ? S_OK : E_FAIL;
}

HRESULT BandSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT BandSite::QueryService(REFGUID service, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IWebBrowser2* browser = service == SID_SWebBrowserApp && host_.browser ? host_.browser() : nullptr;
  if (!browser) return E_NOINTERFACE;
  // QueryInterface adds the reference the band must release.
  return browser->QueryInterface(riid, ppv);
}

}  // namespace webhost
