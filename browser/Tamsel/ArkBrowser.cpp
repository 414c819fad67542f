#include "browser/Tamsel/ArkBrowser.h"

#include <atomic>

#include "Common/ReportMacros.h"
#include "browser/Tamsel/MainFrame.h"
#include "platform/com/remoting.h"
#include "platform/ui/window_api.h"

MainFrame* theFrame = nullptr;

namespace {
std::atomic<LONG> liveObjects{0};
LONG serverLocks = 0;
}  // namespace

ArkBrowser::ArkBrowser(IUnknown* outer) : Aggregatable(outer) { ++liveObjects; }

ArkBrowser::~ArkBrowser() { --liveObjects; }

LONG ArkBrowser::LiveObjects() { return liveObjects.load(); }

HRESULT ArkBrowser::DisplayCategory(GUID categoryId, BOOL flag) {
  try {
    MainFrame* frame = theFrame;
    HWND window = frame ? frame->Handle() : nullptr;
    if (frame && window && IsWindow(window)) {
      frame->DisplayCategory(categoryId, flag == TRUE);
      return S_OK;
    }
    REPORT_FAILURE(
        "Displaying %s failed because theFrame (0x%p) is NULL or theFrame->m_hWnd (0x%p) isn't a "
        "window",
        GuidToString(categoryId).c_str(), static_cast<void*>(frame), static_cast<void*>(window));
    return E_FAIL;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught displaying a category.");
    return E_UNEXPECTED;
  }
}

HRESULT BrowserFactory::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_OF(IUnknown) && riid != IID_OF(IClassFactory)) return E_NOINTERFACE;
  *ppv = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG BrowserFactory::AddRef() { return ++refs_; }

ULONG BrowserFactory::Release() {
  if (refs_ > 1) return --refs_;
  delete this;
  return 0;
}

HRESULT BrowserFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer && riid != IID_OF(IUnknown)) return E_INVALIDARG;
  try {
    ArkBrowser* object = new ArkBrowser(outer);
    IUnknown* inner = object->NonDelegatingUnknown();
    inner->AddRef();
    const HRESULT hr = inner->QueryInterface(riid, ppv);
    inner->Release();
    return hr;
  } catch (...) {
    *ppv = nullptr;
    return E_UNEXPECTED;
  }
}

HRESULT BrowserFactory::LockServer(BOOL lock) {
  if (lock)
    ++serverLocks;
  else if (serverLocks >= 1)
    --serverLocks;
  return S_OK;
}

LONG BrowserFactory::ServerLocks() { return serverLocks; }

HRESULT BrowserFactory::Register() {
  return CoRegisterClassObject(CLSID_ArkBrowser, static_cast<IClassFactory*>(this),
                               CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
}

void BrowserFactory::Revoke() {
  if (const DWORD cookie = std::exchange(cookie_, 0)) CoRevokeClassObject(cookie);
}
