/*
 * Hosts a web browser control and tells the view's own navigations from followed links by a
 * counter. WM_CREATE makes the control, connects Events to it and hides it; ShowCategory raises
 * ownNavigations_ and navigates through sherpa_. When the browser announces a navigation, Events
 * asks Allow, which uses up one count or has it cancelled and hands the URL to the desktop.
 * DropBrowser ends the connection before it destroys the control.
 */
#include "search/Scout/OutputHtml.h"

#include <QPainter>

#include "Common/ReportMacros.h"
#include "client/NavigateUrl.h"
#include "client/OpenerWatch.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/window_api.h"
#include "platform/web/webbrowser.h"

namespace {

constexpr OpenerFailureText kLinkNotOpened{"Cannot open the link", "", "link"};

}  // namespace

// The browser's events, to the view while it lives.
class OutputHtml::Events final : public ComObject<DWebBrowserEvents2> {
 public:
  explicit Events(OutputHtml* view) : view_(view) {}
  // A reference held elsewhere can outlive the view, so the pointer is cleared and later events do
  // nothing.
  void Forget() { view_ = nullptr; }

  HRESULT NavigateComplete2(IUnknown*, LPCSTR) override { return S_OK; }
  HRESULT DocumentComplete(IUnknown*, LPCSTR) override {
    if (view_) view_->PageComplete();
    return S_OK;
  }
  HRESULT NewWindow2(LPCSTR, BOOL*) override { return S_OK; }
  HRESULT TitleChange(LPCSTR) override { return S_OK; }
  HRESULT BeforeNavigate2(LPCSTR url, BOOL* cancel) override {
    if (view_ && cancel && !view_->Allow(url ? url : "")) *cancel = TRUE;
    return S_OK;
  }

 private:
  OutputHtml* view_;
};

OutputHtml::OutputHtml() : sherpa_(this) {}

OutputHtml::~OutputHtml() {
  DestroyWindow();
  DropBrowser();
}

void OutputHtml::DropBrowser() {
  // Can run at WM_DESTROY and again from the destructor; the null events_ keeps a second pass from
  // unadvising or releasing twice.
  if (events_) {
    browser_.Unadvise(IID_OF(DWebBrowserEvents2), cookie_);
    events_->Forget();
    events_->Release();
    events_ = nullptr;
  }
  browser_.Destroy();
}

Face<IWebBrowser2> OutputHtml::GetBrowser() {
  Face<IWebBrowser2> browser;
  try {
    if (FAILED(browser_.Query(&browser.p))) browser.p = nullptr;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Getting Web Browser interface.");
    browser.p = nullptr;
  }
  return browser;
}

bool OutputHtml::ShowCategory(const GUID& id) {
  if (!browser_.HasControl()) return false;
  // Counted before the call, since a navigation announced while Navigate is still running would
  // otherwise be cancelled; a refused one is taken back.
  ++ownNavigations_;
  if (!sherpa_.Navigate(BuildNavigateUrl(id, ""))) {
    --ownNavigations_;
    return false;
  }
  ShowWindow(browser_.ControlWindow(), SW_SHOW);
  return true;
}

bool OutputHtml::Allow(const std::string& url) {
  // With a count of 1 the first announcement passes and leaves 0; a second one before another
  // ShowCategory goes to the desktop.
  if (ownNavigations_ > 0) {
    --ownNavigations_;
    return true;
  }
  // A link followed inside the result page: the desktop opens it (told from the message loop,
  // outside the browser's navigation callback, when it cannot).
  OpenWatched(url, kLinkNotOpened);
  return false;
}

LRESULT OutputHtml::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      RECT client{0, 0, 0, 0};
      GetClientRect(Handle(), &client);
      if (FAILED(browser_.Create(CLSID_WebBrowser, Handle(), client, 1))) {
        REPORT_FAILURE("OutputHtml: the web browser control could not be created.");
        break;
      }
      events_ = new Events(this);
      // The view's own reference, given back by DropBrowser, or at once when Advise fails, so a
      // non-null events_ stands for a live connection.
      events_->AddRef();
      if (FAILED(browser_.Advise(IID_OF(DWebBrowserEvents2), events_, &cookie_))) {
        events_->Release();
        events_ = nullptr;
      }
      // Shown with the first results; until then the view is white.
      ShowWindow(browser_.ControlWindow(), SW_HIDE);
      break;
    }
    case WM_SIZE:
      if (HWND control = browser_.ControlWindow())
        SetWindowPos(control, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case WM_ERASEBKGND:
      if (QPainter* painter = PaintPainter(wParam)) {
        RECT client{0, 0, 0, 0};
        GetClientRect(Handle(), &client);
        painter->fillRect(0, 0, RectWidth(client), RectHeight(client), Qt::white);
      }
      return TRUE;
    case WM_DESTROY:
      DropBrowser();
      break;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
