/*
 * Puts together a browser window from a tool bar, a side bar and a web-browser control, and routes
 * between them. Commands arrive in OnCmdMsg, keys in PreTranslateMessage and the control's events
 * in HostEvents. Opening a band from its button or a frame for a page's new window is posted to
 * the frame and done in WindowProc, outside the click or event that asked for it. OnDestroy cuts
 * the ties to band, site, events and control, and PostNcDestroy then deletes the frame.
 */
#include "platform/shell/webhost/web_host_frame.h"

#include <QSplitter>
#include <algorithm>

#include "platform/base/installed_components.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "platform/shell/webhost/band_site.h"
#include "platform/ui/control_host.h"
#include "platform/ui/images.h"
#include "platform/ui/keys.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"
#include "platform/web/docobj.h"

namespace webhost {

namespace {

constexpr UINT kToolbarId = 1;
constexpr UINT kBodyId = 2;
constexpr UINT kBarId = 3;
constexpr UINT kPageId = 4;
constexpr UINT kControlId = 10;
// Posted to a frame: open the band of button wParam; open the windows pages asked for.
constexpr UINT kOpenBandMessage = WM_APP + 1;
constexpr UINT kOpenWindowsMessage = WM_APP + 2;

// The list is built on first use. OnCreate adds a frame; PostNcDestroy or the destructor takes it
// out.
std::vector<WebHostFrame*>& Frames() {
  static std::vector<WebHostFrame*> frames;
  return frames;
}
bool quitWithLastFrame = false;

// The picture of an icon of the band's own module (an installed component, kept loaded).
QIcon IconOf(const std::optional<IconResource>& icon) {
  if (!icon) return {};
  HMODULE library = LoadInstalledLibrary(icon->module);
  if (!library) return {};
  HICON picture = reinterpret_cast<HICON>(LoadImage(library, icon->id, IMAGE_ICON, 16, 16, 0));
  // The qualified name reaches the global IconOf, which this function's name hides. LoadImage
  // without LR_SHARED leaves the icon to the caller, so it is destroyed once the QIcon is made.
  QIcon result = picture ? ::IconOf(picture) : QIcon();
  if (picture) DestroyIcon(picture);
  return result;
}

}  // namespace

// The split area: the side bar left of the page; the side bar hidden while no band is open.
class WebHostFrame::Body final : public Window {
 public:
  // The cast relies on MakeWidget below returning a QSplitter.
  QSplitter* Splitter() const { return static_cast<QSplitter*>(Widget()); }

 protected:
  QWidget* MakeWidget(QWidget* parent) override {
    auto* splitter = new QSplitter(Qt::Horizontal, parent);
    // Keeps a drag of the handle from shrinking the side bar or the page to nothing.
    splitter->setChildrenCollapsible(false);
    return splitter;
  }
};

// The pane of the web-browser control, which fills it.
class WebHostFrame::Page final : public Window {
 public:
  ControlHost control;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_SIZE:
        if (HWND window = control.ControlWindow())
          SetWindowPos(window, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      case WM_ERASEBKGND:
        // TRUE says the background is done: the control's window covers the pane, and erasing
        // under it would only flicker.
        if (control.ControlWindow()) return TRUE;
        break;
      case WM_DESTROY:
        // When the whole frame goes, its OnDestroy has already called Destroy on the control, so
        // this is the second call; it matters when the pane goes alone.
        control.Destroy();
        break;
    }
    return Window::WindowProc(message, wParam, lParam);
  }
};

// The control's events for the frame.
class HostEvents final : public ComObject<DWebBrowserEvents2> {
 public:
  explicit HostEvents(WebHostFrame* frame) : frame_(frame) {}
  // The control may hold this object longer than the frame lives. After Detach the handlers that
  // use the frame find null and do nothing.
  void Detach() { frame_ = nullptr; }

  HRESULT NavigateComplete2(IUnknown*, LPCSTR url) override {
    if (frame_ && url) frame_->toolbar_.SetAddress(url);
    return S_OK;
  }
  HRESULT DocumentComplete(IUnknown*, LPCSTR) override { return S_OK; }
  HRESULT BeforeNavigate2(LPCSTR, BOOL*) override { return S_OK; }
  // A page's new window is a new frame on its address.
  HRESULT NewWindow2(LPCSTR url, BOOL* cancel) override {
    if (!frame_ || !url || !cancel) return S_OK;
    *cancel = TRUE;
    // The address is copied into the queue because url need not outlive this call. The new frame,
    // with a control of its own, is made from the loop after the event has returned.
    frame_->newWindows_.push_back(url);
    frame_->PostMessage(kOpenWindowsMessage);
    return S_OK;
  }
  HRESULT TitleChange(LPCSTR title) override {
    if (frame_) frame_->OnTitle(title ? title : "");
    return S_OK;
  }

 private:
  WebHostFrame* frame_;
};

WebHostFrame* WebHostFrame::Open(const std::string& url) {
  auto* frame = new WebHostFrame;
  const RECT place{60, 40, 60 + 1100, 40 + 760};
  if (!frame->Create(nullptr, place, 0, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, kProduct)) {
    delete frame;
    return nullptr;
  }
  // OnCreate reports success without a browser, so there is a whole window to destroy here.
  // PostNcDestroy deletes the frame, so it must not be touched afterwards; if it was the only one
  // and QuitWithLastFrame is on, WM_QUIT is posted too.
  if (!frame->browser_) {
    frame->DestroyWindow();  // deletes it
    return nullptr;
  }
  ShowWindow(frame->Handle(), SW_SHOW);
  if (!url.empty()) frame->Navigate(url);
  return frame;
}

void WebHostFrame::QuitWithLastFrame(bool quit) { quitWithLastFrame = quit; }

const std::vector<WebHostFrame*>& WebHostFrame::AllFrames() { return Frames(); }

WebHostFrame::~WebHostFrame() {
  // Covers a frame deleted without PostNcDestroy, since OnCreate lists it before anything can
  // fail. After PostNcDestroy the erase finds nothing.
  std::erase(Frames(), this);
  if (browser_) browser_->Release();
  if (events_) events_->Release();
  if (site_) site_->Release();
}

HWND WebHostFrame::BrowserWindow() const { return page_ ? page_->control.ControlWindow() : nullptr; }

// False makes WM_CREATE answer -1, which ends the window's creation. Windows are made from the
// outside in because each needs its parent's handle; their rectangles are provisional until Layout
// and the splitter place them.
bool WebHostFrame::OnCreate() {
  Frames().push_back(this);
  RECT client{0, 0, 0, 0};
  GetClientRect(Handle(), &client);
  if (!toolbar_.Create(Handle(), RECT{0, 0, RectWidth(client), 32}, kToolbarId,
                       WS_CHILD | WS_VISIBLE))
    return false;
  body_ = std::make_unique<Body>();
  page_ = std::make_unique<Page>();
  if (!body_->Create(Handle(), RECT{0, 32, RectWidth(client), RectHeight(client)}, kBodyId,
                     WS_CHILD | WS_VISIBLE) ||
      !bar_.Create(body_->Handle(), RECT{0, 0, kBarWidth, 100}, kBarId, WS_CHILD) ||
      !page_->Create(body_->Handle(), RECT{0, 0, 400, 100}, kPageId, WS_CHILD | WS_VISIBLE))
    return false;
  // The side bar has to be pane 0 and the page pane 1: OpenBandNow and CloseBand read and set the
  // splitter's sizes by these positions.
  body_->Splitter()->insertWidget(0, bar_.Widget());
  body_->Splitter()->insertWidget(1, page_->Widget());
  // Only the page has a stretch factor, so it takes the change when the frame is resized and the
  // side bar keeps its width.
  body_->Splitter()->setStretchFactor(1, 1);
  bar_.Widget()->hide();

  RECT pageRect{0, 0, 400, 100};
  if (FAILED(page_->control.Create(CLSID_WebBrowser, page_->Handle(), pageRect, kControlId)) ||
      FAILED(page_->control.Query(&browser_)) || !browser_)
    return true;  // Open refuses a frame without its browser
  events_ = new HostEvents(this);
  events_->AddRef();
  // A failed Advise is not fatal: the frame works, but its title and address box do not follow the
  // page. Cookie 0 tells OnDestroy there is no connection to end.
  if (FAILED(page_->control.Advise(IID_OF(DWebBrowserEvents2), events_->NonDelegatingUnknown(),
                                   &eventsCookie_)))
    eventsCookie_ = 0;
  // The functions read the slot and the browser when called, not now. They capture the frame, so
  // OnDestroy has to detach the site, which a band may still hold.
  site_ = new BandSite({[this] { return bar_.Slot(); }, [this] { return browser_; },
                        [](bool) {}});
  site_->AddRef();
  AddBandButtons();
  Layout(RectWidth(client), RectHeight(client));
  return true;
}

void WebHostFrame::AddBandButtons() {
  // buttons_ and the tool bar's buttons share one index. buttons_ is replaced but the tool bar
  // only appends, so a second call would put them out of step.
  buttons_ = FindBandButtons();
  for (const BandButton& button : buttons_)
    toolbar_.AddBandButton(button.text, IconOf(button.icon), IconOf(button.hotIcon));
}

// The tool bar gets its preferred height and the body the rest: with a height of 32, a client area
// of 800 by 600 puts the body at y 32, 568 high. A frame lower than the tool bar gives the body
// height 0, not a negative one.
void WebHostFrame::Layout(int cx, int cy) {
  const int barHeight = toolbar_.Widget() ? toolbar_.Widget()->sizeHint().height() : 32;
  if (toolbar_.Handle())
    SetWindowPos(toolbar_.Handle(), nullptr, 0, 0, cx, barHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  if (body_ && body_->Handle())
    SetWindowPos(body_->Handle(), nullptr, 0, barHeight, cx, std::max(cy - barHeight, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HRESULT WebHostFrame::Navigate(const std::string& url) {
  if (!browser_) return E_FAIL;
  return browser_->Navigate(url.c_str(), 0, "_top");
}

void WebHostFrame::GoToTypedAddress() {
  const std::string address = toolbar_.Address();
  // Address trims the text, so a box with only blanks does nothing.
  if (address.empty()) return;
  const HRESULT hr = Navigate(address);
  if (SUCCEEDED(hr)) return;
  const std::string text =
      hr == E_ACCESSDENIED
          ? "Tamsel Web does not open \"" + address +
                "\": it opens http, https and ftp addresses, tamsel: pages and documents on "
                "this computer."
          : "\"" + address + "\" is no address Tamsel Web can read.";
  MessageBox(Handle(), text.c_str(), kProduct, MB_OK | MB_ICONEXCLAMATION);
}

void WebHostFrame::ToggleBand(size_t index) {
  if (index >= buttons_.size()) return;
  // Read before CloseBand, which would make it false. IsOpen is needed because openButton_ keeps
  // its old value after a close. With band 2 open, button 2 only closes it, while button 0 closes
  // it and posts the opening of band 0.
  const bool open = bar_.IsOpen() && openButton_ == index;
  CloseBand();
  if (!open) PostMessage(kOpenBandMessage, index);
}

void WebHostFrame::OpenBandNow(size_t index) {
  if (index >= buttons_.size() || !site_) return;
  // Two openings can be posted before the loop runs. SideBar::Open would close the first band by
  // itself, but its button would stay checked.
  CloseBand();
  // The bar is shown and given its width before the band is made, so that the slot has room for
  // the band's window.
  bar_.Widget()->show();
  QSplitter* splitter = body_->Splitter();
  const int total = splitter->width();
  // A splitter 1100 wide with barWidth_ 280 is split into 280 and 820; a very narrow one still
  // asks for 1 for the page.
  splitter->setSizes({barWidth_, std::max(total - barWidth_, 1)});
  if (FAILED(bar_.Open(buttons_[index].band, site_->NonDelegatingUnknown()))) {
    bar_.Widget()->hide();
    return;
  }
  openButton_ = index;
  toolbar_.SetBandChecked(index, true);
}

void WebHostFrame::CloseBand() {
  if (bar_.IsOpen()) {
    // The width is read before the bar is hidden, since a hidden pane counts as 0, and kept for
    // the next band. The user's drag of the handle thus lasts from band to band within this frame.
    const QList<int> sizes = body_->Splitter()->sizes();
    if (!sizes.isEmpty() && sizes[0] > 0) barWidth_ = sizes[0];
    toolbar_.SetBandChecked(openButton_, false);
  }
  bar_.Close();
  if (bar_.Widget()) bar_.Widget()->hide();
}

void WebHostFrame::Reload() {
  // The answer is ignored: without an open band Exec does nothing and the page is still reloaded.
  bar_.Exec(OLECMDID_REFRESH);
  if (browser_) browser_->Refresh();
}

void WebHostFrame::Stop() {
  if (browser_) browser_->Stop();
  bar_.Exec(OLECMDID_STOP);
}

void WebHostFrame::OnTitle(const std::string& title) {
  // The title "News" gives "News - Tamsel Web"; an empty one gives "Tamsel Web".
  SetWindowText(Handle(), (title.empty() ? std::string(kProduct)
                                         : title + " - " + kProduct)
                              .c_str());
}

void WebHostFrame::OpenNewWindows() {
  std::deque<std::string> urls;
  // Each address posts its own message, but the first message handled takes all that wait and
  // later ones find the queue empty. Swapping first also keeps the loop's list unchanged if a new
  // address is queued while Open runs.
  urls.swap(newWindows_);
  for (const std::string& url : urls) Open(url);
}

bool WebHostFrame::HostKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  const UINT vk = static_cast<UINT>(msg.wParam);
  // Bit 29 of a key message's lParam is set while Alt is down.
  const bool alt = (static_cast<DWORD>(msg.lParam) >> 29) & 1;
  // VK_F1 + 4 is F5.
  if (!alt && vk == VK_F1 + 4) {
    Reload();
    return true;
  }
  if (alt && (vk == VK_LEFT || vk == VK_RIGHT)) {
    // The key counts as used even without a browser or a page to go to, so it is not passed on to
    // the focused window.
    if (browser_) vk == VK_LEFT ? browser_->GoBack() : browser_->GoForward();
    return true;
  }
  return false;
}

BOOL WebHostFrame::PreTranslateMessage(MSG* msg) {
  // The range from WM_KEYDOWN to WM_SYSKEYUP takes in the character messages too, so the band is
  // offered them; HostKey turns them down.
  const bool key = msg->message >= WM_KEYDOWN && msg->message <= WM_SYSKEYUP;
  if (!key) return FALSE;
  // The band has the focus: its keys first.
  if (bar_.IsOpen() && msg->hwnd && IsChild(bar_.Handle(), msg->hwnd) &&
      bar_.TranslateKey(msg) == S_OK)
    return TRUE;
  return HostKey(*msg) ? TRUE : FALSE;
}

BOOL WebHostFrame::OnCmdMsg(UINT id, int code) {
  switch (id) {
    case NavigationBar::kBack:
      if (browser_) browser_->GoBack();
      return TRUE;
    case NavigationBar::kForward:
      if (browser_) browser_->GoForward();
      return TRUE;
    case NavigationBar::kReload:
      Reload();
      return TRUE;
    case NavigationBar::kStop:
      Stop();
      return TRUE;
    case NavigationBar::kGo:
      GoToTypedAddress();
      return TRUE;
    case SideBar::kCloseCommand:
      CloseBand();
      return TRUE;
  }
  if (id >= NavigationBar::kFirstBand && id < NavigationBar::kFirstBand + buttons_.size()) {
    ToggleBand(id - NavigationBar::kFirstBand);
    return TRUE;
  }
  return Window::OnCmdMsg(id, code);
}

// The order matters. The band closes while its site and the browser still work, the events are
// disconnected while the control exists, and the control is destroyed after the frame's reference
// to it is released. browser_ becomes null here so that the destructor does not release it again.
void WebHostFrame::OnDestroy() {
  CloseBand();
  if (site_) site_->Detach();
  if (events_) {
    events_->Detach();
    if (eventsCookie_ && page_) page_->control.Unadvise(IID_OF(DWebBrowserEvents2), eventsCookie_);
    eventsCookie_ = 0;
  }
  if (browser_) std::exchange(browser_, nullptr)->Release();
  if (page_) page_->control.Destroy();
}

LRESULT WebHostFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate() ? 0 : -1;
    case WM_SIZE: {
      const LRESULT done = Window::WindowProc(message, wParam, lParam);
      Layout(LOWORD(lParam), HIWORD(lParam));
      return done;
    }
    case kOpenBandMessage:
      OpenBandNow(static_cast<size_t>(wParam));
      return 0;
    case kOpenWindowsMessage:
      OpenNewWindows();
      return 0;
    // A parent gets WM_DESTROY before its children are destroyed, so the slot and the page still
    // have their windows in OnDestroy.
    case WM_DESTROY:
      OnDestroy();
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}

void WebHostFrame::PostNcDestroy() {
  std::erase(Frames(), this);
  // Worked out before the delete; after it only the namespace's quitWithLastFrame is read, no
  // member of the frame.
  const bool last = Frames().empty();
  delete this;
  if (last && quitWithLastFrame) PostQuitMessage(0);
}

}  // namespace webhost
