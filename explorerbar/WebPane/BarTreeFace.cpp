/*
 * Fits the tree face into the bar by supplying the host's browser, a site for the hosted controls
 * and the bar's command numbers. Browser and controls are both reached through Site(), which asks
 * the band anew at each call, so a changed site counts from the next call on. The band has to be
 * attached before Initialise, or the controls get a null site and GetBrowser comes back empty.
 * StartBrowser does its work on a separate thread that shares no state with this object.
 */
#include "explorerbar/WebPane/BarTreeFace.h"

#include <string>
#include <thread>

#include "Common/COM/Face.h"
#include "Common/ReportMacros.h"
#include "browser/TreePane/AnnotationPane.h"
#include "browser/interfaces/ArkBrowser.h"
#include "client/StockIds.h"
#include "explorerbar/WebPane/BarCommandIds.h"
#include "explorerbar/WebPane/TheBar.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "platform/com/module/module_lock.h"
#include "platform/com/service_provider.h"
#include "platform/shell/input_objects.h"

namespace {

constexpr char kLaunchFailure[] =
    "Failed To activate the component. This is unexpected and is a sign that the product is not "
    "installed correctly.\n\nRerun the setup tool.";

// Asks the category browser, started when none runs, to show the "User" category; on a thread of
// its own in the multithreaded apartment, holding the module while it runs.
void ShowUserInBrowser() {
  // An exception that left the thread's function would end the whole host process, so everything
  // is caught here.
  try {
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
      REPORT_HRESULT(CO_E_NOTINITIALIZED);
      return;
    }
    {
      // The inner block ends the life of the browser pointer before CoUninitialize leaves the
      // apartment it belongs to.
      Face<IArkBrowser> browser;
      HRESULT hr = CoCreateInstance(CLSID_ArkBrowser, nullptr, CLSCTX_SERVER, IID_OF(IArkBrowser),
                                    reinterpret_cast<void**>(&browser.p));
      // A success code with a null pointer is reported as E_NOINTERFACE, because the success code
      // would say nothing of the failure.
      if (FAILED(hr) || !browser.p) {
        REPORT_HRESULT(FAILED(hr) ? hr : E_NOINTERFACE);
      } else if (FAILED(hr = browser->DisplayCategory(ArkID_User, FALSE))) {
        REPORT_HRESULT(hr);
      }
    }
    CoUninitialize();
  } catch (...) {
    REPORT_HRESULT(E_UNEXPECTED);
  }
}

}  // namespace

BarTreeFace::BarTreeFace() : TreeFace(Parts{false, false}) {}

// Destroying the window here, not in the base destructor, lets calls made meanwhile still reach
// this class's overrides.
BarTreeFace::~BarTreeFace() { DestroyWindow(); }

void BarTreeFace::AttachBand(TheBar* band) {
  // Disconnecting comes first, while GetBrowser can still reach the browser through the old band.
  if (!band) DisconnectBrowserEvents();
  band_ = band;
}

// The children come first, since HandSiteToControls passes over controls that have no window yet.
void BarTreeFace::Initialise() {
  CreateChildren();
  HandSiteToControls();
  ConnectBrowserEvents();
}

// The caller owns the added reference and has to release it.
IUnknown* BarTreeFace::Site() const {
  IInputObjectSite* site = band_ ? band_->Site() : nullptr;
  if (site) site->AddRef();
  return site;
}

void BarTreeFace::GiveSite(IUnknown* control, IUnknown* site) {
  if (!control) return;
  // Swallowing the exception here lets the next control still get its site, and lets the caller go
  // on to release its reference.
  try {
    Face<IObjectWithSite> withSite;
    if (SUCCEEDED(QueryInterfaceOf(control, &withSite.p)) && withSite.p) withSite->SetSite(site);
  } catch (...) {
  }
}

void BarTreeFace::HandSiteToControls() {
  IUnknown* site = Site();
  if (AnnotationPane* annotation = Annotation(); annotation && annotation->Handle())
    GiveSite(annotation->Control(), site);
  if (PickerWindow()) GiveSite(PickerControl(), site);
  if (site) site->Release();
}

Face<IWebBrowser2> BarTreeFace::GetBrowser() {
  Face<IWebBrowser2> browser;
  IUnknown* site = Site();
  if (!site) return browser;
  try {
    Face<IServiceProvider> services;
    if (SUCCEEDED(QueryInterfaceOf(site, &services.p)) && services.p)
      services->QueryService(SID_SWebBrowserApp, IID_OF(IWebBrowser2),
                             reinterpret_cast<void**>(&browser.p));
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Getting WebBrowser2 Face.");
  }
  site->Release();
  return browser;
}

HRESULT BarTreeFace::Exec(const GUID* group, DWORD id, DWORD, VARIANT*, VARIANT*) {
  if (group) return S_OK;
  if (id == OLECMDID_REFRESH) ForgetClipHeader();
  if (id == OLECMDID_STOP) AddClipHeader();
  return S_OK;
}

void BarTreeFace::StartBrowser() {
  // The thread holds the module, so that the library stays while it runs.
  ModuleLock();
  // The lock above is taken before the thread starts; taken inside it, the library could be
  // unloaded before the thread got that far.
  try {
    std::thread([] {
      ShowUserInBrowser();
      ModuleUnlock();
    }).detach();
  } catch (...) {
    // When no thread can be started its body never runs, so the lock is given back here instead.
    ModuleUnlock();
    REPORT_HRESULT(E_UNEXPECTED);
  }
}

UINT BarTreeFace::PageCommandOf(UINT button) const { return BarCommandIds::CommandOfButton(button); }

UINT BarTreeFace::ButtonOf(UINT command) const { return BarCommandIds::ButtonOfCommand(command); }

void BarTreeFace::ComponentActivated(IUnknown* control) {
  if (!Annotation() || !Annotation()->Handle()) return;
  IUnknown* site = Site();
  GiveSite(control, site);
  if (site) site->Release();
}

void BarTreeFace::ReportLaunchFailure(const GUID& id, const char* action) {
  const std::string text = kLaunchFailure + GuidToString(id);
  const std::string caption = std::string("Failed to launch ") + (action ? action : "");
  MessageBox(Handle(), text.c_str(), caption.c_str(), MB_ICONERROR);
}

BOOL BarTreeFace::OnCmdMsg(UINT id, int code) {
  if (id == BarCommandIds::kStartBrowser && code == 0) {
    StartBrowser();
    return TRUE;
  }
  return TreeFace::OnCmdMsg(id, code);
}
