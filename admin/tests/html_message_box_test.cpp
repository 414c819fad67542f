// The HTML message box of the administration through the real popup manager: the box shows with
// the caption and the buttons of the style, and answers the button pressed.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "admin/shared/HtmlMsgBoxWrapper.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "testsupport/component_library.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

class HtmlMessageBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The real components are registered in the test's setup, before any object is created; a
    // failure names the library concerned.
    for (const char* library : {BALLOONS_LIBRARY_PATH, MARKUPKNOB_LIBRARY_PATH,
                                MARKUPSTYLER_LIBRARY_PATH, LINKDESK_LIBRARY_PATH})
      ASSERT_EQ(CallEntryPoint(Canonical(library), "DllRegisterServer"), S_OK) << library;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    UiTest::TearDown();
  }
};

TEST_F(HtmlMessageBoxTest, ShowsTheBoxAndAnswersTheButtonPressed) {
  // Show() falls back to a plain box when no popup manager can be created, so this first makes
  // sure that one can. The pointer comes with a reference, released below.
  IPopupManager* popups = HtmlMsgBoxWrapper::CreatePopup();
  ASSERT_NE(popups, nullptr);
  popups->Release();
  std::string caption, labels;
  // Queued before Show(), which does not return until a button is pressed.
  QTimer::singleShot(0, [&] {
    QWidget* box = nullptr;
    RunUntil([&] {
      box = QApplication::activeModalWidget();
      return box && box->isVisible();
    });
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle().toStdString();
    QPushButton* cancel = nullptr;
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
      // Hidden buttons are passed over, so `labels` holds only what the user could see, each label
      // followed by a space.
      if (!button->isVisible()) continue;
      labels += button->text().toStdString() + " ";
      if (button->text() == "Cancel") cancel = button;
    }
    ASSERT_NE(cancel, nullptr);
    // Cancel rather than OK, so that the IDCANCEL expected below must come from the button
    // pressed.
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  EXPECT_EQ(HtmlMsgBoxWrapper::Show("The database has been backed up.", "Database backup",
                                    MB_OKCANCEL | MB_ICONINFORMATION),
            IDCANCEL);
  EXPECT_EQ(caption, "Database backup");
  // Cancel needs no such check: it was found by its label and clicked.
  EXPECT_NE(labels.find("OK"), std::string::npos);
}

}  // namespace
