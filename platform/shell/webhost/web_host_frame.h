// WebHostFrame: a window of the web host "Tamsel Web": the navigation bar over the side bar and the
// web-browser control, split side by side. Addresses go to the control, which takes only what its
// allow-list takes and never runs a command URL for them. The bands that components register
// (band_buttons.h) get a button each that opens and closes the band in the side bar; the band is
// made from the event loop, never while another call runs. The host sends the band the reload and
// stop of its buttons, and keys for windows inside the side bar go to the band first. A page's
// new window opens a new frame on its address.
//
// Frames are made with Open and delete themselves when their window goes; the last one to close
// ends the thread's loop when asked to.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/webhost/band_buttons.h"
#include "platform/shell/webhost/navigation_bar.h"
#include "platform/shell/webhost/side_bar.h"
#include "platform/ui/window.h"
#include "platform/web/webbrowser.h"

namespace webhost {

class BandSite;
class HostEvents;

class WebHostFrame final : public Window {
 public:
  static constexpr char kProduct[] = "Tamsel Web";
  // The side bar's width when a band opens first.
  static constexpr int kBarWidth = 280;

  // A new frame, shown, navigated to `url` when it is not empty; NULL when its window or its
  // web-browser control cannot be made.
  static WebHostFrame* Open(const std::string& url);
  // Whether closing the last frame posts WM_QUIT (the program's frames do, tests' do not).
  static void QuitWithLastFrame(bool quit);
  // The frames that are open, oldest first.
  static const std::vector<WebHostFrame*>& AllFrames();
  static size_t FrameCount() { return AllFrames().size(); }

  // Navigates the control's top frame; the control's answer (E_ACCESSDENIED for an address its
  // allow-list refuses, E_INVALIDARG for one that does not read).
  HRESULT Navigate(const std::string& url);
  // What the address box's Return does: Navigate, and a message box when the address is refused.
  void GoToTypedAddress();
  // Opens the band of button `index`, or closes it when it is open. The band is made when the
  // loop next runs.
  void ToggleBand(size_t index);
  void OpenBandNow(size_t index);
  void CloseBand();
  void Reload();
  void Stop();

  IWebBrowser2* Browser() const { return browser_; }
  NavigationBar& Toolbar() { return toolbar_; }
  SideBar& Bar() { return bar_; }
  const std::vector<BandButton>& Buttons() const { return buttons_; }
  HWND BrowserWindow() const;

 protected:
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  friend class HostEvents;
  WebHostFrame() = default;
  ~WebHostFrame() override;

  bool OnCreate();
  void OnDestroy();
  void Layout(int cx, int cy);
  void AddBandButtons();
  void OpenNewWindows();
  // A host key (reload, back, forward); whether it was one.
  bool HostKey(const MSG& msg);
  void OnTitle(const std::string& title);

  class Body;
  class Page;

  NavigationBar toolbar_;
  std::unique_ptr<Body> body_;  // the side bar and the page, split
  SideBar bar_;
  std::unique_ptr<Page> page_;  // hosts the control
  IWebBrowser2* browser_ = nullptr;  // one reference
  BandSite* site_ = nullptr;         // one reference
  HostEvents* events_ = nullptr;     // one reference
  DWORD eventsCookie_ = 0;
  std::vector<BandButton> buttons_;
  size_t openButton_ = 0;
  std::deque<std::string> newWindows_;
  int barWidth_ = kBarWidth;
};

}  // namespace webhost
