// The band with the real database server, in the test's process on Qt's offscreen platform: the
// build tree's components registered, a populated database with the stock user tree and its cache,
// the clippings folder recorded; a host window whose left part is the band's site's window and
// whose right part hosts a web-browser control, which the stand-in site answers as the browser.
#pragma once

#include <QWebEngineScript>
#include <QWebEngineView>

#include "explorerbar/tests/band_fixture.h"
#include "explorerbar/tests/bar_database_fixture.h"
#include "platform/ui/control_host.h"
#include "platform/ui/window_api.h"
#include "testsupport/ui_test.h"
#include "testsupport/web_view_input.h"

namespace webpanetest {

constexpr int kPageWaitMs = 30000;

class BarServerTest : public BarDatabaseTest {
 protected:
  void SetUp() override {
    SetUpServer(true);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(frame_.Create(nullptr, RECT{0, 0, 1000, 500}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ASSERT_TRUE(side_.Create(frame_.Handle(), RECT{0, 0, 260, 500}, 1, WS_CHILD | WS_VISIBLE));
    ASSERT_EQ(page_.Create(CLSID_WebBrowser, frame_.Handle(), RECT{260, 0, 1000, 500}, 2), S_OK);
    ASSERT_EQ(page_.Query(&browser_.p), S_OK);
    site_ = new FakeSite(side_.Handle());
    site_->AddRef();
    site_->browser = browser_.p;
  }
  void TearDown() override {
    CloseBand();
    if (site_) site_->Release();
    browser_.Release();
    page_.Destroy();
    frame_.DestroyWindow();
    tamsel::testing::RunUntil([] { return false; }, 100);
    BarDatabaseTest::TearDown();
  }

  // Makes the band, gives it the site and shows it; the band, or NULL (a failure noted).
  TheBar* OpenBand() {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(BarClassFactory::GetClassObject(IID_OF(IClassFactory),
                                              reinterpret_cast<void**>(&factory)),
              S_OK);
    if (!factory) return nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_OF(IDeskBand), reinterpret_cast<void**>(&band_)),
              S_OK);
    factory->Release();
    if (!band_) return nullptr;
    EXPECT_EQ(Bar()->SetSite(site_->NonDelegatingUnknown()), S_OK);
    EXPECT_EQ(band_->ShowDW(TRUE), S_OK);
    return Bar();
  }
  // As a web host closes it: CloseDW, no site, released.
  void CloseBand() {
    if (!band_) return;
    band_->CloseDW(0);
    Bar()->SetSite(nullptr);
    std::exchange(band_, nullptr)->Release();
  }
  TheBar* Bar() const { return static_cast<TheBar*>(band_); }
  BarTreeFace& Tree() const { return Bar()->Pane().Tree(); }

  std::string Shown() {
    LPSTR url = nullptr;
    browser_->get_LocationURL(&url);
    std::string text = url ? url : "";
    CoTaskMemFree(url);
    return text;
  }
  // Waits until the picker has the item (it selects it without firing), then selects nothing
  // again: a selection fired later then finds it.
  bool WaitForTreeItem(const GUID& id) {
    const bool loaded =
        tamsel::testing::RunUntil([&] { return Tree().SelectInPicker(id, FALSE); }, kPageWaitMs);
    Tree().SelectInPicker(GUID_NULL, FALSE);
    tamsel::testing::RunUntil([] { return false; }, 100);
    return loaded;
  }
  QWebEngineView* WebView() const {
    Window* control = Window::FromHandle(page_.ControlWindow());
    if (!control || !control->Widget()) return nullptr;
    if (auto* view = qobject_cast<QWebEngineView*>(control->Widget())) return view;
    return control->Widget()->findChild<QWebEngineView*>();
  }
  QVariant EvaluateInPage(const std::string& script) {
    QWebEngineView* view = WebView();
    return tamsel::testing::EvaluateInPage(view ? view->page() : nullptr, script, kPageWaitMs);
  }

  Window frame_;
  Window side_;
  ControlHost page_;
  Face<IWebBrowser2> browser_;
  FakeSite* site_ = nullptr;
  IDeskBand* band_ = nullptr;
};

}  // namespace webpanetest
