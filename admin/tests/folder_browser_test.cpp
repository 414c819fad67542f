// The folder browser on the offscreen platform: it opens at the initial folder and gives back the
// folder chosen; a selection hook that refuses a folder disables OK and says why in the status
// line; Cancel throws CancelledException.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "admin/shared/AdminExceptions.h"
#include "admin/ui/FolderBrowser.h"
#include "platform/base/files.h"
#include "platform/com/com.h"
#include "platform/ui/window.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// Refuses folders whose name begins with "locked", saying so in the status line.
class CheckedFolderBrowser : public FolderBrowser {
 public:
  using FolderBrowser::FolderBrowser;
  // Each folder the hook was asked about, in order and with repeats kept; public so that a test
  // can look at the first and the last.
  std::vector<std::string> seen;

 protected:
  UINT OnSelectionChanged(const std::string& folder) override {
    seen.push_back(folder);
    // Only the last path component counts, and only its first six characters: "/parent/locked" and
    // "/parent/locked2" are refused, "/locked/chosen" is accepted. A path without a slash is
    // accepted whatever its name.
    enableOK = folder.rfind('/') == std::string::npos ||
               folder.compare(folder.rfind('/') + 1, 6, "locked") != 0;
    // An accepted folder clears the text, so an earlier refusal does not stay in the status line.
    status = enableOK ? "" : "You cannot write to " + folder + ".";
    return kUpdateEnableOK | kUpdateStatus;
  }
};

class FolderBrowserTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_TRUE(CreateDirectories(home() + "/parent/chosen"));
    ASSERT_TRUE(CreateDirectories(home() + "/parent/locked"));
  }
  void TearDown() override {
    CoUninitialize();
    UiTest::TearDown();
  }
  // Runs `inside` once the browser's dialog is up.
  static void Inside(const std::function<void(QWidget*)>& inside) {
    // Browse() blocks in its modal loop, so the step is queued first and runs from that loop: call
    // Inside() before Browse(), once for each call. The lambda copies `inside` because the
    // parameter is gone by then; what the callers capture by reference lives on in the test body.
    QTimer::singleShot(0, [inside] {
      QWidget* dialog = nullptr;
      RunUntil([&] {
        dialog = QApplication::activeModalWidget();
        return dialog && dialog->isVisible();
      });
      // A failed assertion here leaves only this lambda, not the test that queued it.
      ASSERT_NE(dialog, nullptr);
      inside(dialog);
    });
  }
  template <class T>
  static T* Part(QWidget* dialog, const char* name) {
    return dialog->findChild<T*>(name);
  }
  // The path comes from the item's own data role, not from its label. Empty means that nothing is
  // selected yet, which the tests use as their waiting condition.
  static std::string Selected(QWidget* dialog) {
    auto* tree = Part<QTreeView>(dialog, "folderTree");
    return tree && tree->currentIndex().isValid()
               ? tree->currentIndex().data(Qt::UserRole + 1).toString().toStdString()
               : std::string();
  }
};

TEST_F(FolderBrowserTest, OpensAtTheInitialFolderAndGivesBackTheOneChosen) {
  FolderBrowser browser(nullptr, "Choose a folder to store the Web Clippings folder in.",
                        home() + "/parent/chosen");
  std::string title, selected;
  bool okEnabled = false;
  Inside([&](QWidget* dialog) {
    // A visible dialog may not have its selection yet, so wait before reading anything that
    // depends on it.
    RunUntil([&] { return !Selected(dialog).empty(); });
    title = Part<QLabel>(dialog, "title")->text().toStdString();
    selected = Selected(dialog);
    okEnabled = Part<QPushButton>(dialog, "ok")->isEnabled();
    QTest::mouseClick(Part<QPushButton>(dialog, "ok"), Qt::LeftButton);
  });
  EXPECT_EQ(browser.Browse(), home() + "/parent/chosen");
  EXPECT_EQ(title, "Choose a folder to store the Web Clippings folder in.");
  EXPECT_EQ(selected, home() + "/parent/chosen");
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(browser.displayName, "chosen");
  EXPECT_EQ(browser.image, -1);
}

TEST_F(FolderBrowserTest, AFolderTheHookRefusesDisablesOkAndSaysWhy) {
  CheckedFolderBrowser browser(nullptr, "Title", home() + "/parent/locked");
  std::string status;
  // The first two start at the opposite of what is expected, so the test fails if the step inside
  // the dialog never runs.
  bool okWhileLocked = true, okAfter = false, clickedAway = false;
  Inside([&](QWidget* dialog) {
    RunUntil([&] { return !Selected(dialog).empty(); });
    auto* ok = Part<QPushButton>(dialog, "ok");
    okWhileLocked = ok->isEnabled();
    status = Part<QLabel>(dialog, "status")->text().toStdString();
    QTest::mouseClick(ok, Qt::LeftButton);  // disabled: nothing happens
    clickedAway = !dialog->isVisible();
    // Another folder is fine again.
    SendMessage(Window::FromWidget(dialog, true)->Handle(), BFFM_SETSELECTION, TRUE,
                reinterpret_cast<LPARAM>((home() + "/parent/chosen").c_str()));
    // SendMessage returns only once the message has been handled, so the button can be read
    // without waiting.
    okAfter = ok->isEnabled();
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(browser.Browse(), home() + "/parent/chosen");
  EXPECT_FALSE(okWhileLocked);
  EXPECT_FALSE(clickedAway);
  EXPECT_EQ(status, "You cannot write to " + home() + "/parent/locked.");
  EXPECT_TRUE(okAfter);
  // The hook is asked about the initial folder too, not just about later changes. Folders between
  // the first and the last are left unchecked.
  EXPECT_EQ(browser.seen.front(), home() + "/parent/locked");
  EXPECT_EQ(browser.seen.back(), home() + "/parent/chosen");
}

TEST_F(FolderBrowserTest, CancelThrowsAndTheCallersFolderStays) {
  std::string folder = home() + "/parent/chosen";
  FolderBrowser browser(nullptr, "Title", folder);
  Inside([&](QWidget* dialog) {
    QTest::mouseClick(Part<QPushButton>(dialog, "cancel"), Qt::LeftButton);
  });
  try {
    // The exception leaves before the assignment happens, so `folder` keeps its old value.
    folder = browser.Browse();
    ADD_FAILURE() << "not cancelled";
  } catch (const CancelledException&) {
  }
  EXPECT_EQ(folder, home() + "/parent/chosen");
  // Closing the window is cancelling too.
  Inside([&](QWidget* dialog) { dialog->close(); });
  // The same browser object is run a second time after its cancelled run.
  EXPECT_THROW(browser.Browse(), CancelledException);
}

}  // namespace
