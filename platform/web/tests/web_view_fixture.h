// What the tests of web views share: a program set up the way a real one is (the test handler and
// the web-browser control registered, the web engine prepared, the QApplication, a single-threaded
// apartment), a top-level window hosting one web-browser control through ControlHost, and a sink
// that records the control's events. The test target defines TEST_PROTOCOL_PATH and
// WEB_BROWSER_PATH. Each test case runs in a process of its own (the engine is prepared once).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/control_host.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window.h"
#include "platform/web/mshtml.h"
#include "platform/web/tests/test_protocol/test_protocol_use.h"
#include "platform/web/view/web_engine.h"
#include "platform/web/webbrowser.h"
#include "testsupport/component_library.h"
#include "testsupport/tamsel_home.h"
#include "testsupport/ui_test.h"

namespace tamsel::testing {

// Records the control's events as lines: "navigate URL", "complete URL", "title TEXT",
// "window URL", "before URL"; cancels new windows (no browser is started by a test), and the
// navigations that `cancelBefore` answers true for.
class EventLog final : public ComObject<DWebBrowserEvents2> {
 public:
  HRESULT NavigateComplete2(IUnknown*, LPCSTR url) override { return Add("navigate ", url); }
  HRESULT DocumentComplete(IUnknown*, LPCSTR url) override {
    ++completes;
    return Add("complete ", url);
  }
  HRESULT NewWindow2(LPCSTR url, BOOL* cancel) override {
    *cancel = TRUE;
    return Add("window ", url);
  }
  HRESULT TitleChange(LPCSTR title) override { return Add("title ", title); }
  HRESULT BeforeNavigate2(LPCSTR url, BOOL* cancel) override {
    if (cancelBefore && cancelBefore(url)) *cancel = TRUE;
    return Add("before ", url);
  }

  bool Has(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }

  std::vector<std::string> lines;
  int completes = 0;
  std::function<bool(const std::string& url)> cancelBefore;

 private:
  HRESULT Add(const char* what, LPCSTR text) {
    lines.push_back(std::string(what) + (text ? text : ""));
    return S_OK;
  }
};

// How long a test waits for the engine (a loaded machine may be slow).
constexpr int kViewWaitMs = 15000;

inline std::string TakeText(LPSTR text) {
  std::string out = text ? text : "";
  CoTaskMemFree(text);
  return out;
}

// The host's top-level window; it counts the focus notifications its control sends.
class HostFrame final : public Window {
 public:
  int focusGained = 0;
  int focusLost = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == NM_SETFOCUS) ++focusGained;
      if (header->code == NM_KILLFOCUS) ++focusLost;
    }
    return Window::WindowProc(message, wParam, lParam);
  }
};

class WebViewTest : public TamselTest {
 protected:
  void SetUp() override {
    RegisterTestProtocol();
    ASSERT_EQ(CallEntryPoint(WEB_BROWSER_PATH, "DllRegisterServer"), S_OK);
    ASSERT_EQ(PrepareWebEngine(), std::vector<std::string>{kTestScheme});
    ASSERT_TRUE(EnsureUiApplication());
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_TRUE(frame_.Create(nullptr, RECT{0, 0, 640, 480}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ASSERT_EQ(host_.Create(CLSID_WebBrowser, frame_.Handle(), RECT{0, 0, 640, 480}, 10), S_OK);
    ASSERT_EQ(host_.Query(&browser_), S_OK);
    events_ = new EventLog;
    events_->AddRef();
    ASSERT_EQ(host_.Advise(IID_OF(DWebBrowserEvents2), events_, &cookie_), S_OK);
  }

  void TearDown() override {
    if (browser_) browser_->Release();
    host_.Destroy();
    if (events_) events_->Release();
    frame_.DestroyWindow();
    RunUntil([] { return false; }, 50);
    CoUninitialize();
  }

  // Navigates and waits until the document has completed.
  void NavigateAndWait(const std::string& url) {
    const int before = events_->completes;
    ASSERT_EQ(browser_->Navigate(url.c_str(), 0, "_top"), S_OK) << url;
    ASSERT_TRUE(RunUntil([&] { return events_->completes > before; }, kViewWaitMs)) << url;
  }

  // The current document's interface I; NULL when there is none.
  template <class I>
  I* Document() {
    IUnknown* document = nullptr;
    if (browser_->get_Document(&document) != S_OK || !document) return nullptr;
    I* out = nullptr;
    QueryInterfaceOf(document, &out);
    document->Release();
    return out;
  }

  std::string LocationName() {
    LPSTR text = nullptr;
    browser_->get_LocationName(&text);
    return TakeText(text);
  }
  std::string LocationUrl() {
    LPSTR text = nullptr;
    browser_->get_LocationURL(&text);
    return TakeText(text);
  }
  // The markup of the current document's body.
  std::string BodyHtml() {
    IHTMLDocument2* document = Document<IHTMLDocument2>();
    if (!document) return "";
    IHTMLElement* body = nullptr;
    std::string html;
    if (document->get_body(&body) == S_OK) {
      LPSTR text = nullptr;
      body->get_innerHTML(&text);
      html = TakeText(text);
      body->Release();
    }
    document->Release();
    return html;
  }

  HostFrame frame_;
  ControlHost host_;
  IWebBrowser2* browser_ = nullptr;
  EventLog* events_ = nullptr;
  DWORD cookie_ = 0;
};

}  // namespace tamsel::testing
