// The browser's main frame in the test's own process, on Qt's offscreen platform, with the real
// database server: the build tree's components registered, a populated database with the stock
// user tree, its cache handler started, and the web clippings folder recorded.
#pragma once

#include <QTreeView>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <functional>
#include <memory>
#include <string>

#include "Common/RegistryKey.h"
#include "browser/Tamsel/MainFrame.h"
#include "client/StockIds.h"
#include "pageserver/TamselUrl/TamselUrl.h"
#include "pageserver/tests/server_fixture.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window_api.h"
#include "platform/web/view/web_engine.h"
#include "testsupport/ui_test.h"
#include "testsupport/web_view_input.h"

namespace browsertest {

constexpr int kPageWaitMs = 30000;

class FrameTest : public pageservertest::PageServerTest {
 protected:
  void SetUp() override {
    // The engine learns the schemes from the registry, and the application comes before anything
    // starts the runtime's loop.
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    PrepareWebEngine();
    ASSERT_TRUE(EnsureUiApplication());
    PageServerTest::SetUp();
    MakePopulatedDatabase();
    RegistryKey clippings;
    clippings.CreatePath("HKEY_CURRENT_USER:Software\\Orvale\\Curator\\ObjectStores\\Web clippings",
                         KEY_ALL_ACCESS);
    clippings.SetString("Path", home() + "/Clips");
  }
  void TearDown() override {
    Close();
    PageServerTest::TearDown();
  }

  // A new main frame, made and shown; NULL (a failure noted) when it could not be made.
  MainFrame* Open() {
    frame_ = std::make_unique<MainFrame>();
    if (!frame_->LoadFrame(WS_OVERLAPPEDWINDOW)) {
      ADD_FAILURE() << "the frame was not made";
      frame_.reset();
      return nullptr;
    }
    ShowWindow(frame_->Handle(), frame_->ShowState());
    return frame_.get();
  }
  // Open, once the start page is shown and the tree has loaded; NULL (a failure noted) when not.
  MainFrame* OpenWithTree() {
    MainFrame* frame = Open();
    if (!frame) return nullptr;
    if (!WaitForTitle("Category Summary for The Category tree") ||
        !WaitForTreeItem(ArkID_MyNewClips)) {
      ADD_FAILURE() << "the start page or the tree did not show: " << Title();
      return nullptr;
    }
    return frame;
  }
  // Open, then the page at the URL shown from the tree pane, once the frame is titled after it;
  // NULL (a failure noted) when not.
  MainFrame* OpenOnPage(const std::string& url, const std::string& pageTitle) {
    MainFrame* frame = Open();
    if (!frame) return nullptr;
    if (!WaitForTitle("Category Summary for The Category tree") ||
        !frame->Tree().NavigateToUrl(url) || !WaitForTitle(pageTitle)) {
      ADD_FAILURE() << "the page did not show: " << Title();
      return nullptr;
    }
    return frame;
  }
  // Destroys the frame (its layouts are stored) and lets the engine settle.
  void Close() {
    if (frame_) frame_->DestroyWindow();
    frame_.reset();
    tamsel::testing::RunUntil([] { return false; }, 100);
  }

  std::string Title() const { return frame_ ? WindowText(frame_->Handle()) : ""; }
  std::string Shown() const { return frame_ ? frame_->Tree().Sherpa().GetUrl() : ""; }
  // Waits until the frame's title names the page (the page completed and the frame retitled).
  bool WaitForTitle(const std::string& pageTitle) {
    const std::string wanted = pageTitle + " - Tamsel Category Browser";
    return tamsel::testing::RunUntil([&] { return Title() == wanted; }, kPageWaitMs);
  }
  // Waits until the tree has loaded the item (it selects it without firing), then selects nothing
  // again without firing: a selection fired later then finds the item. A tree still loading would
  // answer a fired selection of an item it lacks with its top, and may take the focus.
  bool WaitForTreeItem(const GUID& id) {
    const bool loaded = tamsel::testing::RunUntil(
        [&] { return frame_->Tree().SelectInPicker(id, FALSE); }, kPageWaitMs);
    frame_->Tree().SelectInPicker(GUID_NULL, FALSE);
    tamsel::testing::RunUntil([] { return false; }, 100);
    return loaded;
  }
  // The picker's tree view inside the tree pane; NULL (a failure noted) when there is none.
  QTreeView* PickerTree() const {
    Window* picker = frame_ ? Window::FromHandle(frame_->Tree().PickerWindow()) : nullptr;
    auto* tree = picker ? picker->Widget()->findChild<QTreeView*>() : nullptr;
    if (!tree) ADD_FAILURE() << "the picker's tree is not shown";
    return tree;
  }
  // What a local web server answers for a page of that HTML.
  static std::string HtmlResponse(const std::string& html) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(html.size()) + "\r\nConnection: close\r\n\r\n" + html;
  }
  // The web view inside the HTML view.
  QWebEngineView* WebView() const {
    Window* control = Window::FromHandle(frame_->View().ControlWindow());
    if (!control || !control->Widget()) return nullptr;
    if (auto* view = qobject_cast<QWebEngineView*>(control->Widget())) return view;
    return control->Widget()->findChild<QWebEngineView*>();
  }
  // Runs the script in the page's document, in the control's own script world (the page's own
  // scripts may be off: a clipping's page runs none).
  void RunInPage(const std::string& script) {
    QWebEngineView* view = WebView();
    ASSERT_NE(view, nullptr);
    view->page()->runJavaScript(QString::fromStdString(script), QWebEngineScript::ApplicationWorld);
  }

  // Opens the frame and shows the clipping's page from the tree, with its header; the frame, or
  // NULL (a failure noted).
  MainFrame* OpenOnClipping(const GUID& clipping) {
    MainFrame* frame = Open();
    if (!frame) return nullptr;
    EXPECT_TRUE(WaitForTitle("Category Summary for The Category tree"));
    frame->Tree().NavigateToObject(clipping);
    if (!tamsel::testing::RunUntil([&] { return frame->Tree().HeaderInserted(); }, kPageWaitMs)) {
      ADD_FAILURE() << "the clipping was not shown with its header: " << Shown();
      return nullptr;
    }
    return frame;
  }
  // The objects the category holds, in its order.
  std::vector<GUID> Members(const GUID& category) {
    std::vector<GUID> ids;
    Interface<ICategory> found = services_->GetCategory(category);
    Face<IObjectEnum> objects;
    if (found.IsEmpty() || FAILED(found->ListDecreed(&objects.p)) || !objects.p) return ids;
    GUID id = GUID_NULL;
    while (objects->HasMore() == S_OK && SUCCEEDED(objects->GetNext(&id))) ids.push_back(id);
    return ids;
  }
  QVariant EvaluateInPage(const std::string& script) {
    QWebEngineView* view = WebView();
    return tamsel::testing::EvaluateInPage(view ? view->page() : nullptr, script, kPageWaitMs);
  }
  // Clicks the element as the user does until the click shows.
  bool ClickInPageUntil(const std::string& selector, const std::function<bool()>& shown) {
    return tamsel::testing::ClickElementUntil(WebView(), selector, shown);
  }

  std::unique_ptr<MainFrame> frame_;
};

}  // namespace browsertest
