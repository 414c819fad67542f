/*
 * Implements the band object that the web host loads, and drives the pane inside it. The
 * constructor opens the session, SetSite finds the parent window and makes the pane, and ShowDW
 * shows it, with the layout done at the first show. shown_ records what the host asked for, and
 * UpdateVisibility applies it to the window. A failed session does not stop the band: the pane
 * then shows its notice.
 */
#include "explorerbar/WebPane/TheBar.h"

#include <cstring>

#include "Common/ClientExceptions.h"
#include "Common/GuardedCall.h"
#include "Common/ReportMacros.h"
#include "platform/com/messages.h"
#include "platform/ui/window_api.h"

namespace {

// The pane's place when the parent's client area cannot be read.
constexpr RECT kFallbackRect{0, 0, 200, 400};

}  // namespace

TheBar::TheBar(IUnknown* outer) : Aggregatable(outer) {
  BarResourcesLinked();
  REPORT_TRACE("IE Bar created");
  // The session comes before any window, because the pane chooses its face from the flag at
  // WM_CREATE. A failure is swallowed inside, and sessionOpen_ keeps its initial value.
  OpenSession();
  pane_.AttachBand(this);
  pane_.SetSessionOpen(sessionOpen_);
}

HRESULT TheBar::Create(IUnknown* outer, REFIID riid, void** ppv) {
  TheBar* band = new TheBar(outer);
  // The inner unknown is asked, since under aggregation the ordinary one would pass the query to
  // the outer object. The extra reference keeps the band alive during the query; on success the
  // caller's own remains.
  IUnknown* inner = band->NonDelegatingUnknown();
  inner->AddRef();
  const HRESULT hr = inner->QueryInterface(riid, ppv);
  inner->Release();
  return hr;
}

TheBar::~TheBar() {
  // The site is released last, so the pane can still ask for it while its windows are destroyed.
  // Nothing may be thrown out of a destructor, hence the catch.
  try {
    session_.curator.Release();
    session_.session.Release();
    pane_.DestroyWindow();
    site_.Release();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught destroying the bar.");
  }
}

void TheBar::OpenSession() {
  try {
    session_.StartSession(0, kBarClientName);
    sessionOpen_ = true;
  } catch (const DBCreateCancelledException&) {
    REPORT_FAILURE("Unable to start session");
  } catch (...) {
    // No administration component, no server, a failed creation: the pane shows the notice.
  }
}

void* TheBar::FindInterface(REFIID iid) {
  // These are bases of IDeskBand, and IPersist is one of IPersistStream; the cast through the
  // derived interface names one definite path to the base.
  if (iid == IID_OF(IDockingWindow) || iid == IID_OF(IOleWindow))
    return static_cast<IDeskBand*>(this);
  if (iid == IID_OF(IPersist)) return static_cast<IPersistStream*>(this);
  return Aggregatable::FindInterface(iid);
}

HRESULT TheBar::GetWindow(HWND* window) {
  if (!window) return E_INVALIDARG;
  *window = pane_.Handle();
  return S_OK;
}

HRESULT TheBar::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT TheBar::ShowDW(BOOL show) {
  return GuardedCall("An undescribed exception was caught showing the bar.", [&] {
    shown_ = show != FALSE;
    UpdateVisibility();
    return S_OK;
  });
}

// Closing only stops the events and hides the pane; its window lives until the band is destroyed.
HRESULT TheBar::CloseDW(DWORD) {
  return GuardedCall("An undescribed exception was caught closing the bar.", [&] {
    pane_.StopListening();
    shown_ = false;
    UpdateVisibility();
    return S_OK;
  });
}

HRESULT TheBar::ResizeBorderDW(const RECT*, IUnknown*, BOOL) { return E_NOTIMPL; }

HRESULT TheBar::GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) {
  bandId_ = bandId;
  viewMode_ = viewMode;
  if (!info) return E_INVALIDARG;
  if (info->dwMask & DBIM_MINSIZE) info->ptMinSize = {30, 30};
  // A maximum of -1 means no limit.
  if (info->dwMask & DBIM_MAXSIZE) info->ptMaxSize = {-1, -1};
  if (info->dwMask & DBIM_INTEGRAL) info->ptIntegral = {1, 1};
  if (info->dwMask & DBIM_ACTUAL) info->ptActual = {0, 0};
  if (info->dwMask & DBIM_TITLE) {
    std::strncpy(info->wszTitle, kBarTitle, sizeof info->wszTitle - 1);
    // strncpy writes no terminator when the title fills the buffer, so the last place is set by
    // hand.
    info->wszTitle[sizeof info->wszTitle - 1] = '\0';
  }
  // Variable height lets the host resize the band in steps of ptIntegral, here single pixels.
  if (info->dwMask & DBIM_MODEFLAGS) info->dwModeFlags = DBIMF_VARIABLEHEIGHT;
  // The host's own background.
  info->dwMask &= ~DBIM_BKCOLOR;
  return S_OK;
}

HRESULT TheBar::SetSite(IUnknown* site) {
  return GuardedCall("An undescribed exception was caught setting the bar's site.", [&] {
    site_.Release();
    // A null site takes the site away from the hosted controls too, but the pane and the
    // remembered parent stay for a later site.
    if (!site) {
      pane_.SiteChanged();
      return S_OK;
    }
    site_ = Interface<IInputObjectSite>(InterfaceQuery{site, IID_OF(IInputObjectSite), false});
    // A new site starts with the band not shown; the host asks for it with ShowDW.
    shown_ = false;
    if (!parent_) {
      // The window comes from the site itself, even one that gives no IInputObjectSite.
      IOleWindow* window = nullptr;
      if (SUCCEEDED(QueryInterfaceOf(site, &window)) && window) {
        if (FAILED(window->GetWindow(&parent_))) parent_ = nullptr;
        window->Release();
      }
    }
    EnsurePaneWindow();
    pane_.SiteChanged();
    // A site without IInputObjectSite is answered with E_FAIL, though the pane may have been made
    // from its window by then.
    return site_.IsEmpty() ? E_FAIL : S_OK;
  });
}

HRESULT TheBar::GetSite(REFIID iid, void** out) {
  if (site_.IsEmpty()) {
    if (out) *out = nullptr;
    return E_FAIL;
  }
  return site_.p->QueryInterface(iid, out);
}

RECT TheBar::ParentClientRect() const {
  RECT rect{0, 0, 0, 0};
  return parent_ && GetClientRect(parent_, &rect) ? rect : kFallbackRect;
}

bool TheBar::EnsurePaneWindow() {
  if (pane_.Handle()) return true;
  // A second try for the parent, for when SetSite got no window from the site; UpdateVisibility
  // comes here at each show until the pane exists.
  if (!parent_ && site_.p) {
    IOleWindow* window = nullptr;
    if (SUCCEEDED(QueryInterfaceOf(site_.p, &window)) && window) {
      if (FAILED(window->GetWindow(&parent_))) parent_ = nullptr;
      window->Release();
    }
  }
  if (parent_)
    pane_.CreatePane(WS_CHILD | WS_CLIPSIBLINGS, ParentClientRect(), parent_, nextChildId_++);
  return pane_.Handle() != nullptr;
}

void TheBar::UpdateVisibility() {
  if (!shown_) {
    if (pane_.Handle()) ShowWindow(pane_.Handle(), SW_HIDE);
    return;
  }
  // Without a window firstShow_ stays set, so the first layout is still to come at a later show.
  if (!EnsurePaneWindow()) return;
  // The pane is a child of the parent window from its making on: showing needs no re-parenting.
  ShowWindow(pane_.Handle(), SW_SHOW);
  const RECT rect = ParentClientRect();
  SetWindowPos(pane_.Handle(), nullptr, rect.left, rect.top, RectWidth(rect), RectHeight(rect),
               SWP_NOZORDER);
  // The layout follows SetWindowPos because it measures the rows at their real size. The flag is
  // cleared first, so a nested show cannot run the layout twice.
  if (firstShow_) {
    firstShow_ = false;
    pane_.FirstShowLayout();
  }
}

HRESULT TheBar::GetClassID(CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  *clsid = CLSID_TheBar;
  return S_OK;
}

// S_FALSE means unchanged: the band keeps nothing in the stream, and Load and Save have nothing to
// do.
HRESULT TheBar::IsDirty() { return S_FALSE; }

HRESULT TheBar::Load(IStream*) { return S_OK; }

HRESULT TheBar::Save(IStream*, BOOL) { return S_OK; }

HRESULT TheBar::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_INVALIDARG;
  *size = ULARGE_INTEGER{};
  return S_FALSE;
}

HRESULT TheBar::UIActivateIO(BOOL activate, MSG*) {
  return GuardedCall("An undescribed exception was caught activating the bar.", [&] {
    if (activate && pane_.Handle()) SetFocus(pane_.Handle());
    return S_OK;
  });
}

HRESULT TheBar::HasFocusIO() { return S_FALSE; }

HRESULT TheBar::TranslateAcceleratorIO(MSG* msg) {
  return GuardedCall("An undescribed exception was caught translating a key for the bar.", [&] {
    if (!msg) return S_FALSE;
    // The notice's dialog keys go first. For other keys S_OK says that TranslateMessage took the
    // key, and S_FALSE leaves it to the host.
    if (pane_.Handle() && pane_.HandlesDialogKey(msg)) return S_OK;
    return TranslateMessage(msg) ? S_OK : S_FALSE;
  });
}

HRESULT TheBar::QueryStatus(const GUID*, ULONG, OLECMD[], OLECMDTEXT*) { return E_NOTIMPL; }

HRESULT TheBar::Exec(const GUID* group, DWORD id, DWORD execOption, VARIANT* in, VARIANT* out) {
  return GuardedCall("An undescribed exception was caught running a command of the bar.",
                     [&] { return pane_.Exec(group, id, execOption, in, out); });
}
