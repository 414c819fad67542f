/*
 * Creates each requested property page by class id, wraps it in a host and shows the hosts' sheet
 * pages in one modal property sheet. A page that fails on the way is left out, so the call goes on
 * while at least one host is usable.
 */
#include "platform/ui/property_frame.h"

#include <memory>
#include <vector>

#include "platform/com/com.h"
#include "platform/ui/control_page_host.h"
#include "platform/ui/property_sheet.h"

HRESULT OleCreatePropertyFrame(HWND owner, UINT, UINT, const char* caption, ULONG objectCount,
                               IUnknown** objects, ULONG pageCount, const CLSID* pages, LCID locale,
                               DWORD, void*) {
  if (!objectCount || !objects || !pageCount || !pages) return E_INVALIDARG;
  std::vector<std::unique_ptr<ControlPageHost>> hosts;
  // Holds the latest creation error. E_FAIL stays when pages were created but none proved usable.
  HRESULT failure = E_FAIL;
  for (ULONG i = 0; i < pageCount; ++i) {
    IPropertyPage* page = nullptr;
    const HRESULT hr = CoCreateInstance(pages[i], nullptr, CLSCTX_INPROC_SERVER,
                                        IID_OF(IPropertyPage), reinterpret_cast<void**>(&page));
    if (FAILED(hr)) {
      failure = hr;
      continue;
    }
    auto host = std::make_unique<ControlPageHost>(page, objectCount, objects, locale);
    page->Release();
    if (host->Usable()) hosts.push_back(std::move(host));
  }
  if (hosts.empty()) return failure;

  std::vector<HPROPSHEETPAGE> handles;
  for (auto& host : hosts)
    if (HPROPSHEETPAGE handle = host->CreatePage()) handles.push_back(handle);
  PROPSHEETHEADER header;
  header.dwFlags = PSH_PROPTITLE;
  header.hwndParent = owner;
  header.pszCaption = caption;
  header.nPages = static_cast<UINT>(handles.size());
  header.phpage = handles.data();
  // Closing with nothing applied gives 0, which also counts as S_OK.
  return PropertySheet(&header) < 0 ? E_FAIL : S_OK;
}
