// The HTML message box through the popup manager and through ErrorAndMessage: its buttons, icon
// and default by the style bits, the code of the button clicked, of Return and of Escape, its
// Help button and F1, its size around the text and within the screen, and the plain box when the
// HTML button is missing.
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Common/ErrorAndMessage.h"
#include "htmlkit/Balloons/tests/balloons_fixture.h"
#include "htmlkit/interfaces/MarkupKnob.h"
#include "platform/ui/window.h"

namespace balloonstest {
namespace {

// The buttons of the modal box, in the row's order.
std::vector<QPushButton*> ButtonsOf(QWidget* box) {
  std::vector<QPushButton*> buttons;
  for (QPushButton* button : box->findChildren<QPushButton*>())
    if (button->isVisible()) buttons.push_back(button);
  std::sort(buttons.begin(), buttons.end(),
            [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
  return buttons;
}

std::string Labels(const std::vector<QPushButton*>& buttons) {
  std::string labels;
  for (QPushButton* b : buttons) labels += b->text().toStdString() + (b->isEnabled() ? " " : "- ");
  return labels;
}

class MessageBoxTest : public BalloonsTest {
 protected:
  // Shows the box through a new manager and runs `inside` once it is up; the box's answer.
  SHORT Show(const char* html, UINT style, const char* helpTarget,
             const std::function<void(QWidget*)>& inside, HRESULT* hr = nullptr) {
    IPopupManager* manager = NewManager();
    EXPECT_NE(manager, nullptr);
    if (!manager) return -2;
    Inside(inside);
    SHORT answer = -2;
    const HRESULT shown =
        manager->ShowMessage(html, "Caption", static_cast<LONG>(style), helpTarget, &answer);
    if (hr) *hr = shown;
    manager->Release();
    return answer;
  }
  // Runs `inside` with the modal box once it is shown and has its focus.
  static void Inside(const std::function<void(QWidget*)>& inside) {
    QTimer::singleShot(0, [inside] {
      QWidget* box = nullptr;
      RunUntil([&] {
        box = QApplication::activeModalWidget();
        return box && box->isVisible() && QApplication::focusWidget();
      });
      ASSERT_NE(box, nullptr);
      inside(box);
    });
  }
};

TEST_F(MessageBoxTest, StylesChooseTheButtonsAndTheDefaultAndAClickAnswersItsCode) {
  struct Case {
    UINT style;
    const char* labels;
    const char* focused;
    int clicked;  // index of the button clicked
    SHORT answer;
  } cases[] = {
      {MB_YESNO | MB_ICONQUESTION, "Yes No ", "Yes", 1, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, "Yes No Cancel ", "Cancel", 0, IDYES},
      {MB_OKCANCEL | 0x4000, "OK Cancel Help- ", "OK", 1, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, "Abort Retry Ignore ", "Retry", 2, IDIGNORE},
      {MB_RETRYCANCEL, "Retry Cancel ", "Retry", 0, IDRETRY},
      {MB_OK, "OK ", "OK", 0, IDOK},
      {0x6, "OK ", "OK", 0, IDOK},  // a style that names no buttons still gets one
  };
  for (const Case& c : cases) {
    std::string labels, focused, title;
    const SHORT answer = Show("<p>Remove the category?</p>", c.style, "", [&](QWidget* box) {
      const std::vector<QPushButton*> buttons = ButtonsOf(box);
      labels = Labels(buttons);
      focused = QApplication::focusWidget()->property("text").toString().toStdString();
      title = box->windowTitle().toStdString();
      if (static_cast<size_t>(c.clicked) < buttons.size())
        QTest::mouseClick(buttons[static_cast<size_t>(c.clicked)], Qt::LeftButton);
    });
    EXPECT_EQ(labels, c.labels) << std::hex << c.style;
    EXPECT_EQ(focused, c.focused) << std::hex << c.style;
    EXPECT_EQ(title, "Caption");
    EXPECT_EQ(answer, c.answer) << std::hex << c.style;
  }
}

TEST_F(MessageBoxTest, EscapeAnswersTheSafeButtonNeverTheFocusedYes) {
  struct Case {
    UINT style;
    SHORT answer;
  } cases[] = {
      {MB_YESNO, IDNO},
      {MB_YESNOCANCEL, IDCANCEL},
      {MB_OKCANCEL, IDCANCEL},
      {MB_RETRYCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_OK, IDOK},
      {0xF, IDOK},
  };
  for (const Case& c : cases) {
    const SHORT answer = Show("<p>Continue?</p>", c.style, "", [](QWidget*) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(answer, c.answer) << std::hex << c.style;
  }
  // The close box answers alike.
  EXPECT_EQ(Show("<p>Continue?</p>", MB_YESNO, "", [](QWidget* box) { box->close(); }), IDNO);
}

TEST_F(MessageBoxTest, ReturnAnswersTheFocusedButton) {
  EXPECT_EQ(Show("<p>Continue?</p>", MB_YESNO | MB_DEFBUTTON2, "",
                 [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }),
            IDNO);
  EXPECT_EQ(Show("<p>Continue?</p>", MB_YESNO, "",
                 [](QWidget* box) {
                   QPushButton* no = ButtonsOf(box)[1];
                   no->setFocus();
                   QTest::keyClick(no, Qt::Key_Return);
                 }),
            IDNO);
}

TEST_F(MessageBoxTest, TheHelpButtonOpensItsTargetThroughTheUrlRulesAndTheBoxStays) {
  // A target the URL rules refuse to open: a program.
  std::vector<std::string> afterHelp;
  const SHORT answer = Show("<p>Help?</p>", MB_OK | 0x4000, "file:///bin/sh", [&](QWidget* box) {
    const std::vector<QPushButton*> buttons = ButtonsOf(box);
    ASSERT_EQ(Labels(buttons), "OK Help ");
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    for (const auto& shown : Boxes()) afterHelp.push_back(shown.caption + ": " + shown.text);
    EXPECT_TRUE(box->isVisible()) << "the box stays";
    QTest::mouseClick(buttons[0], Qt::LeftButton);
  });
  EXPECT_EQ(answer, IDOK);
  ASSERT_EQ(afterHelp.size(), 1u);
  EXPECT_EQ(afterHelp[0], "Url Error: Failed to execute command.");
}

TEST_F(MessageBoxTest, F1OpensTheHelpOnMessageBoxesInAHelpPopup) {
  size_t popups = 0, left = 1;
  Show("<p>Help?</p>", MB_OK, "", [&](QWidget*) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    popups = Popups().size();
    QPushButton* ok = ButtonsOf(QApplication::activeModalWidget())[0];
    // The first click goes to the help popup, which closes; the second to the box.
    QTest::mouseClick(ok, Qt::LeftButton);
    RunPending();
    left = Popups().size();
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(popups, 1u);
  EXPECT_EQ(left, 0u);
}

TEST_F(MessageBoxTest, AShortMessageGetsAWideTextAreaAndALongOneGrowsTheBoxDownwards) {
  QSize shortBox, longBox;
  QRect shortText;
  Show("<p>Done.</p>", MB_OK | MB_ICONASTERISK, "", [&](QWidget* box) {
    shortBox = box->size();
    for (QWidget* child : box->findChildren<QWidget*>())
      if (Window* w = Window::FromWidget(child); w && w->ControlId() == 1001)
        shortText = child->geometry();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_GE(shortText.width(), 3 * shortText.height());
  std::string longText = "<p>";
  for (int i = 0; i < 40; ++i) longText += "This sentence makes the message long. ";
  longText += "</p>";
  Show(longText.c_str(), MB_OK, "", [&](QWidget* box) {
    longBox = box->size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_GT(longBox.height(), shortBox.height() + 50);
}

// A text longer than the screen has room for (the in-use notice naming many programs, a name of
// many words) scrolls; the box stays within the screen's available area with its button in sight.
TEST_F(MessageBoxTest, ATextTallerThanTheScreenScrollsAndTheBoxFitsTheScreen) {
  std::string html = "<p>The database is being used by:</p><ul>";
  for (int i = 0; i < 120; ++i)
    html += "<li>A program with a name of many words " + std::to_string(i) + "</li>";
  html += "</ul><p>You will not be able to back up the database without closing them.</p>";
  QRect frame, available, ok;
  int scrollRange = 0;
  Show(html.c_str(), MB_OK | MB_ICONSTOP, "", [&](QWidget* box) {
    frame = box->frameGeometry();
    available = box->screen()->availableGeometry();
    QPushButton* button = ButtonsOf(box).front();
    ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    for (QScrollBar* bar : box->findChildren<QScrollBar*>())
      if (bar->orientation() == Qt::Vertical && bar->isVisible()) scrollRange = bar->maximum();
    QTest::mouseClick(button, Qt::LeftButton);
  });
  EXPECT_LE(frame.height(), available.height());
  EXPECT_TRUE(available.contains(frame)) << frame.y() << " " << frame.height();
  EXPECT_TRUE(frame.contains(ok));
  EXPECT_GT(scrollRange, 0) << "the text does not scroll";
}

TEST_F(MessageBoxTest, WithoutTheHtmlButtonThePlainBoxShowsTheHtmlAndAnswers) {
  ASSERT_EQ(CallEntryPoint(Canonical(MARKUPKNOB_LIBRARY_PATH), "DllUnregisterServer"), S_OK);
  Configure(0, kReportFailure);
  HRESULT hr = E_FAIL;
  IPopupManager* manager = NewManager();
  ASSERT_NE(manager, nullptr);
  SHORT answer = 0;
  hr = manager->ShowMessage("<p>No button</p>", "Caption", MB_OKCANCEL, "", &answer);
  manager->Release();
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(answer, IDOK) << "the recording hook's answer";
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "<p>No button</p>");
  EXPECT_EQ(Boxes()[0].type, MB_OKCANCEL);
  bool reported = false;
  for (const std::string& line : LogLines())
    if (Fields(line)[7] == "Failed \"m_htmlWnd != NULL\".") reported = true;
  EXPECT_TRUE(reported);
}

TEST_F(MessageBoxTest, ErrorAndMessageReachesThePopupServerAndFallsBackToThePlainBox) {
  Inside([&](QWidget* box) { QTest::mouseClick(ButtonsOf(box)[1], Qt::LeftButton); });
  EXPECT_EQ(ErrorAndMessage::Show("The name \"<b>\" cannot be used.", "Rename", MB_YESNO, ""),
            IDNO);
  EXPECT_TRUE(Boxes().empty()) << "no plain box";

  // Not registered: the plain box, with the repair note.
  ASSERT_EQ(CallEntryPoint(Canonical(BALLOONS_LIBRARY_PATH), "DllUnregisterServer"), S_OK);
  EXPECT_EQ(ErrorAndMessage::Show("Gone.", "Rename", MB_OK, ""), IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text.rfind("<style> p {font: 9pt bold \"Verdana\"} </style><p>Gone.</p>", 0),
            0u);
}

}  // namespace
}  // namespace balloonstest
