/*
 * Runs the window that hosts one control, and the counted site object through which the action
 * manager drives it. Host leads to RestoreLayout, which creates the control, gets a placement from
 * the layout store or the control's wishes and shows the window. Closing by command, WM_CLOSE or
 * Unhost goes through OnClose: it saves the layout and destroys the window, and WM_DESTROY then
 * tears down the control and has the site end its pairs. Site and window point at each other;
 * WindowGone cuts the site's pointer, so a site the manager still holds no longer touches the
 * window.
 */
#include "client/ActionManager/UIHost.h"

#include <algorithm>

#include "Common/ErrorAndMessage.h"
#include "Common/ReportMacros.h"
#include "client/StockDescriptionWeb.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "platform/ui/resources.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/window_api.h"

// The host part of the window: what the action manager holds and drives. It outlives the window
// while the manager holds it; after the window is gone it shows nothing and hosts nothing.
class UIHostSite final : public ActionHost {
 public:
  explicit UIHostSite(UIHost* window) : window_(window), identity_(HostIdentity::Make()) {}

  HostIdentity* GetIdentity() override { return identity_; }
  BOOL CanHost(REFCLSID) override {
    return window_ && window_->Handle() && !window_->ControlCreated() ? TRUE : FALSE;
  }
  BOOL Host(const ActionPair& pair, REFCLSID clsid) override {
    if (Shows(pair)) return TRUE;
    if (!CanHost(clsid)) return FALSE;
    // The class id replaces the GUID made in the constructor before RestoreLayout runs, because
    // the layout is read, and later saved, under identityGuid_.
    window_->identityGuid_ = clsid;
    window_->RestoreLayout(clsid);
    if (window_->ControlCreated()) entries_.insert(entries_.begin(), pair);
    return TRUE;
  }
  BOOL Unhost(const ActionPair& pair) override {
    if (!Shows(pair)) return FALSE;
    if (Manager()) Manager()->ItemActionEnded(pair);
    if (window_) window_->SaveLayout();
    // Emptied before WM_CLOSE, since that ends in WindowGone, which would otherwise report the
    // pair to the manager a second time.
    entries_.clear();
    if (window_ && window_->Handle()) window_->SendMessage(WM_CLOSE);
    return TRUE;
  }
  Face<IUnknown> GetControl(const ActionPair& pair) override {
    if (!Shows(pair) || !window_ || !window_->ControlCreated()) return Face<IUnknown>();
    return Face<IUnknown>(window_->control_.Unknown());
  }
  void Activate() override {
    if (window_ && window_->Handle()) SetActiveWindow(window_->Handle());
  }

  // The window is going: every pair it showed has ended.
  void WindowGone() {
    // Taken out of the member first, so that a manager calling back into the site finds no pair
    // shown and Unhost answers FALSE.
    const std::vector<ActionPair> ended = std::move(entries_);
    entries_.clear();
    for (const ActionPair& pair : ended)
      if (Manager()) Manager()->ItemActionEnded(pair);
    window_ = nullptr;
  }

 private:
  ~UIHostSite() override { identity_->Release(); }
  bool Shows(const ActionPair& pair) const {
    return std::find(entries_.begin(), entries_.end(), pair) != entries_.end();
  }

  // Not counted; NULL once the window is gone, so it has to be tested before use.
  UIHost* window_;
  HostIdentity* identity_;
  std::vector<ActionPair> entries_;
};

namespace {

// The manual of a control class: the stored web that documents it, launched in the browser
// (which says itself when it cannot be shown).
bool LaunchControlManual(const GUID& id) {
  StockDescriptionWeb manual(id);
  manual.GetEntryID();
  manual.LaunchInBrowser();
  return true;
}

}  // namespace

UIHost::UIHost(WindowLayoutStore* layouts)
    : layouts_(layouts), site_(new UIHostSite(this)), manual_(&LaunchControlManual) {
  site_->AddRef();
  const HRESULT hr = CoCreateGuid(&identityGuid_);
  if (FAILED(hr)) REPORT_HRESULT(hr);
  smallIcon_ = reinterpret_cast<HICON>(LoadImage(ThisModule(), kIconId, IMAGE_ICON, 16, 16, 0));
  bigIcon_ = reinterpret_cast<HICON>(LoadImage(ThisModule(), kIconId, IMAGE_ICON, 32, 32, 0));
}

UIHost::~UIHost() {
  // Destroyed here, while the UIHost part still exists, so that WM_DESTROY reaches its WindowProc.
  // The WindowGone below also covers a window that was never created; after OnDestroy it finds no
  // pairs left and reports nothing more.
  DestroyWindow();
  if (site_) {
    site_->WindowGone();
    site_->Release();
    site_ = nullptr;
  }
  if (smallIcon_) DestroyIcon(smallIcon_);
  if (bigIcon_) DestroyIcon(bigIcon_);
}

ActionHost* UIHost::Site() const { return site_; }

BOOL UIHost::Create(HWND parent, const char* title) {
  if (Handle()) return TRUE;
  if (!Window::Create(parent, RECT{0, 0, 300, 300}, 0, WS_OVERLAPPEDWINDOW,
                      WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT, title))
    return FALSE;
  if (smallIcon_) SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  if (bigIcon_) SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  return TRUE;
}

void UIHost::RestoreLayout(REFCLSID clsid) {
  RECT current{};
  GetWindowRect(Handle(), &current);
  const bool created =
      SUCCEEDED(control_.Create(clsid, Handle(), RECT{0, 0, 637, 350}, nextChildId_++));
  std::optional<WindowLayoutRecord> stored;
  // A store that throws is treated like one without a record: the failure is reported, and the
  // control's wishes or the current rectangle decide.
  try {
    WindowLayoutRecord record;
    if (layouts_ && layouts_->Read(identityGuid_, &record)) stored = record;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught retrieving the window layout.");
    stored.reset();
  }
  std::optional<MINMAXINFO> wishes;
  if (created) {
    MINMAXINFO limits{};
    limits.ptMinTrackSize = POINT{1, 1};
    limits.ptMaxTrackSize =
        POINT{GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
    limits.ptMaxSize = POINT{-1, -1};
    wishes = control_.SizeWishes(limits);
  }
  RECT client{};
  GetClientRect(Handle(), &client);
  // What borders and caption add around the client area: a window 300 wide with a client area of
  // 284 gives 16, which is added to the control's wished width.
  const SIZE frameExtra{RectWidth(current) - RectWidth(client),
                        RectHeight(current) - RectHeight(client)};
  const HostPlacement placement =
      PlaceHostWindow(current, stored, wishes, frameExtra, CurrentHostScreens());
  const RECT& r = placement.rect;
  SetWindowPos(Handle(), nullptr, r.left, r.top, RectWidth(r), RectHeight(r), SWP_NOZORDER);
  ShowWindow(Handle(), placement.show);
  // Opened by the user's command: the window takes the keyboard, and its control the focus.
  if (placement.show != SW_SHOWMINIMIZED && created) {
    SetForegroundWindow(Handle());
    control_.TakeFocus();
  }
}

void UIHost::SaveLayout() {
  if (!Handle() || !layouts_) return;
  try {
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement needs the length filled in. Its normal position is the restored rectangle
    // even while the window is maximised or minimised, so that is what is compared and stored.
    placement.length = sizeof placement;
    if (!GetWindowPlacement(Handle(), &placement)) return;
    WindowLayoutRecord stored;
    // A record is rewritten only when the rectangle changed.
    if (layouts_->Read(identityGuid_, &stored) &&
        EqualRect(stored.rect, placement.rcNormalPosition))
      return;
    layouts_->Write(identityGuid_, WindowLayoutRecord{placement.rcNormalPosition,
                                                      static_cast<LONG>(placement.showCmd)});
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught persisting the UIHost layout.");
  }
}

void UIHost::OnClose() {
  site_->AddRef();
  // Saving needs the window handle and the live control, so it comes before DestroyWindow; a
  // window that never got a control writes nothing here.
  if (ControlCreated()) SaveLayout();
  DestroyWindow();
  site_->Release();
}

void UIHost::OnManual() {
  bool opened = false;
  try {
    // An empty launcher, a false answer and an exception all leave opened false and end in the one
    // message below.
    opened = manual_ && manual_(identityGuid_);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught launching an OCX manual.");
  }
  if (!opened)
    ErrorAndMessage::Show("Your Web browser failed to open;  the manual cannot be displayed.",
                          "Cannot open the manual", MB_ICONSTOP, "");
}

void UIHost::OnDestroy() {
  control_.Destroy();
  if (site_) site_->WindowGone();
}

LRESULT UIHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // Keeps the control filling the client area; lParam carries the new width in its low word
      // and the new height in its high word.
      if (HWND control = control_.ControlWindow())
        SetWindowPos(control, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER);
      break;
    case WM_ERASEBKGND:
      return TRUE;  // the control covers the client area
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY: {
      const LRESULT result = Window::WindowProc(message, wParam, lParam);
      OnDestroy();
      return result;
    }
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}

BOOL UIHost::OnCmdMsg(UINT id, int code) {
  if (id == kCloseCommand) {
    OnClose();
    return TRUE;
  }
  if (id == kManualCommand) {
    OnManual();
    return TRUE;
  }
  return Window::OnCmdMsg(id, code);
}
