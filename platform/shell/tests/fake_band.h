// A band of the test's own, registered in the process and marked as an info band: it records what
// its host does with it, makes a window in its site's window and looks for the browser through
// its site.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/com/module/com_object.h"
#include "platform/com/service_provider.h"
#include "platform/shell/desk_band.h"
#include "platform/shell/input_objects.h"
#include "platform/ui/window.h"
#include "platform/ui/window_api.h"
#include "platform/web/docobj.h"
#include "platform/web/webbrowser.h"

namespace webhosttest {

// Stands in for a real band so that a test can hand it to a host and then check the calls the host
// made. Its methods append lines to one log shared by the whole process, so calls from several
// bands end up in a single sequence that a test can compare. The window is made only once a site
// with a window has been set, so the methods that show or hide it check for a handle first.
inline constexpr CLSID CLSID_FakeBand = MakeGuid("{5B0E1C7A-9D24-4E6B-8F31-2A6C7D8E9F01}");

class FakeBand final
    : public ComObject<IDeskBand, IObjectWithSite, IInputObject, IOleCommandTarget> {
 public:
  // What every band of the class did, in order.
  static std::vector<std::string>& Log() {
    // Lives until the process ends and is handed out by reference. Nothing in the class clears it,
    // so lines from an earlier test in the same process stay unless the caller empties it.
    static std::vector<std::string> log;
    return log;
  }
  static bool Logged(const std::string& line) {
    for (const std::string& l : Log())
      if (l == line) return true;
    return false;
  }
  // The browser the last band found through its site (no reference).
  static IWebBrowser2*& FoundBrowser() {
    static IWebBrowser2* browser = nullptr;
    return browser;
  }

  HRESULT GetWindow(HWND* window) override {
    *window = window_.Handle();
    return S_OK;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT ShowDW(BOOL show) override {
    Log().push_back(show ? "ShowDW 1" : "ShowDW 0");
    if (window_.Handle()) ShowWindow(window_.Handle(), show ? SW_SHOW : SW_HIDE);
    return S_OK;
  }
  // Hides the window but does not destroy it, so Window() still gives a handle afterwards.
  HRESULT CloseDW(DWORD) override {
    Log().push_back("CloseDW");
    if (window_.Handle()) ShowWindow(window_.Handle(), SW_HIDE);
    return S_OK;
  }
  HRESULT ResizeBorderDW(const RECT*, IUnknown*, BOOL) override { return E_NOTIMPL; }
  HRESULT GetBandInfo(DWORD, DWORD viewMode, DESKBANDINFO* info) override {
    Log().push_back("GetBandInfo " + std::to_string(viewMode));
    // The title is written only when the host's mask asks for it, and it is cut to fit the field.
    if (info->dwMask & DBIM_TITLE) std::snprintf(info->wszTitle, sizeof info->wszTitle, "Fake bar");
    return S_OK;
  }
  HRESULT SetSite(IUnknown* site) override {
    Log().push_back(site ? "SetSite" : "SetSite NULL");
    // Losing the site leaves the window and the browser last found as they are.
    if (!site) return S_OK;
    IOleWindow* ole = nullptr;
    HWND parent = nullptr;
    if (SUCCEEDED(QueryInterfaceOf(site, &ole)) && ole) {
      ole->GetWindow(&parent);
      ole->Release();
    }
    // WS_CHILD without WS_VISIBLE keeps the window hidden until ShowDW. A second site makes no
    // second window: the first one stays under its first parent.
    if (parent && !window_.Handle()) window_.Create(parent, RECT{0, 0, 50, 50}, 10, WS_CHILD);
    IServiceProvider* services = nullptr;
    if (SUCCEEDED(QueryInterfaceOf(site, &services)) && services) {
      IWebBrowser2* browser = nullptr;
      if (SUCCEEDED(services->QueryService(SID_SWebBrowserApp, IID_OF(IWebBrowser2),
                                           reinterpret_cast<void**>(&browser))) &&
          browser) {
        FoundBrowser() = browser;
        // The pointer just stored does not keep the browser alive, so it is good only while
        // something else holds the browser.
        browser->Release();
      }
      services->Release();
    }
    return S_OK;
  }
  HRESULT GetSite(REFIID, void** out) override {
    *out = nullptr;
    return E_FAIL;
  }
  HRESULT UIActivateIO(BOOL activate, MSG*) override {
    Log().push_back(activate ? "UIActivateIO 1" : "UIActivateIO 0");
    return S_OK;
  }
  HRESULT HasFocusIO() override { return S_FALSE; }
  // Uses the key 'K' only.
  HRESULT TranslateAcceleratorIO(MSG* msg) override {
    Log().push_back("TranslateAcceleratorIO " + std::to_string(msg->wParam));
    return msg->wParam == 'K' ? S_OK : S_FALSE;
  }
  HRESULT QueryStatus(const GUID*, ULONG, OLECMD[], OLECMDTEXT*) override { return E_NOTIMPL; }
  HRESULT Exec(const GUID* group, DWORD id, DWORD, VARIANT*, VARIANT*) override {
    // Command 5 is logged as "Exec group 5" when it comes with a command group and as "Exec 5"
    // without one.
    Log().push_back(std::string("Exec ") + (group ? "group " : "") + std::to_string(id));
    return S_OK;
  }

  HWND Window() const { return window_.Handle(); }

 protected:
  ~FakeBand() override { Log().push_back("released"); }

 private:
  ::Window window_;
};

}  // namespace webhosttest
