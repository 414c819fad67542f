// Dialogs from templates: shown modally, filled by the user, answered by id, their data read
// back; the dialog keyboard; the modal loop serving the thread's queue.
#include "platform/ui/dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window_api.h"
#include "testsupport/long_runs.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

constexpr int kName = 221;
constexpr int kKeepFiles = 209;
constexpr int kKind = 300;
constexpr int kNotes = 302;

// The name edit comes before every other control that takes the focus, which the first test relies
// on. Only the notes edit wants Return for itself, and the default button is the one with IDOK.
const DialogTemplate kTemplate = {
    "New category name",
    200,
    120,
    {{DialogItem::Static, -1, "Name:", 7, 7, 40, 8},
     {DialogItem::Edit, kName, "", 50, 5, 140, 14},
     {DialogItem::CheckBox, kKeepFiles, "Do not erase associated files", 7, 25, 180, 10},
     {DialogItem::ComboBox, kKind, "", 7, 40, 100, 60},
     {DialogItem::Edit, kNotes, "", 7, 58, 180, 30, ES_MULTILINE | ES_WANTRETURN},
     {DialogItem::DefPushButton, IDOK, "&Create it", 80, 98, 50, 14},
     {DialogItem::PushButton, IDCANCEL, "Cancel", 140, 98, 50, 14}}};

// Holds the values the controls start from and are read back into, so a test can compare them
// after DoModal. The test's acts as the user go into onInit.
class NameDialog : public Dialog {
 public:
  NameDialog() : Dialog(&kTemplate) {}
  std::string name = "Category ";
  int keepFiles = BST_UNCHECKED;
  int kind = 0;
  std::string notes;
  std::function<void(NameDialog&)> onInit;

 protected:
  BOOL OnInitDialog() override {
    // The entries are added before the base's handler runs, so that an exchange made there can
    // select one by its index.
    SendDlgItemMessage(Handle(), kKind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("plain"));
    SendDlgItemMessage(Handle(), kKind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("web"));
    const BOOL focus = Dialog::OnInitDialog();
    // Runs from the event loop after initialisation has returned, not inside it. With the widget
    // as context, the call is dropped if the widget is destroyed first.
    if (onInit) QTimer::singleShot(0, Widget(), [this] { onInit(*this); });
    return focus;
  }
  // One list of pairs serves both directions: the members fill the controls, and the controls are
  // read back on OK.
  void DoDataExchange(DataExchange& dx) override {
    dx.Text(kName, name);
    dx.Check(kKeepFiles, keepFiles);
    dx.Index(kKind, kind);
    dx.Text(kNotes, notes);
  }
};

// The id must belong to a control of a dialog that is up, as nothing here checks for null.
QWidget* Item(Dialog& dialog, int id) {
  return Window::FromHandle(dialog.GetDlgItem(id))->Widget();
}

class DialogTest : public UiTest {};

TEST_F(DialogTest, AModalDialogIsFilledByTheUserAndItsDataReadBackWhenOkIsPressed) {
  NameDialog dialog;
  dialog.onInit = [](NameDialog& d) {
    auto* edit = static_cast<QLineEdit*>(Item(d, kName));
    EXPECT_EQ(edit->text().toStdString(), "Category ");
    // The focus may arrive only after further events, so the test runs the loop until it does.
    EXPECT_TRUE(RunUntil([&] { return edit->hasFocus(); })) << "the first tab stop has the focus";
    // A text set into an edit shows from its start, the caret before it; the user goes to its end.
    EXPECT_EQ(edit->cursorPosition(), 0);
    // Typing at the start would give "SeaCategory " instead of "Category Sea".
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "Sea");
    QTest::mouseClick(Item(d, kKeepFiles), Qt::LeftButton);
    // Index 1 is "web", the second entry added in OnInitDialog.
    static_cast<QComboBox*>(Item(d, kKind))->setCurrentIndex(1);
    QTest::mouseClick(Item(d, IDOK), Qt::LeftButton);
  };
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(dialog.name, "Category Sea");
  EXPECT_EQ(dialog.keepFiles, int{BST_CHECKED});
  EXPECT_EQ(dialog.kind, 1);
  EXPECT_EQ(dialog.Handle(), nullptr) << "the window goes when DoModal returns";
}

// Sends Return to two edits in turn: in the notes it becomes the line break between "one" and
// "two", in the name it ends the dialog with IDOK.
TEST_F(DialogTest, ReturnPressesTheDefaultButtonUnlessTheFocusedControlWantsIt) {
  NameDialog dialog;
  dialog.onInit = [](NameDialog& d) {
    QWidget* notes = Item(d, kNotes);
    notes->setFocus();
    QTest::keyClicks(notes, "one");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "two");
    // Checked before Return goes to the name edit, since the final IDOK alone would not tell which
    // key press ended the dialog.
    EXPECT_FALSE(d.Ended()) << "a multi-line edit that wants Return keeps it";
    QWidget* name = Item(d, kName);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
  };
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(dialog.notes, "one\ntwo");
}

// Ends the dialog from within OnInitDialog, once modal and once modeless. The modal call still
// answers the given id, while the modeless one reports failure and leaves no window.
TEST_F(DialogTest, ADialogThatEndsWhileItInitialisesAnswersWithoutShowing) {
  struct EndsAtOnce : Dialog {
    EndsAtOnce() : Dialog(&kTemplate) {}
    BOOL OnInitDialog() override {
      EndDialog(IDRETRY);
      return FALSE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      // Only a nonzero wParam means showing; a message about hiding must not set the flag.
      if (message == WM_SHOWWINDOW && wParam) shown = true;
      return Dialog::WindowProc(message, wParam, lParam);
    }
    bool shown = false;
  };
  EndsAtOnce modal;
  EXPECT_EQ(modal.DoModal(nullptr), IDRETRY);
  EXPECT_FALSE(modal.shown);
  EndsAtOnce modeless;
  EXPECT_FALSE(modeless.CreateModeless(nullptr));
  EXPECT_EQ(modeless.Handle(), nullptr);
}

TEST_F(DialogTest, EscapeAndTheCloseBoxCancelWithoutReadingTheControls) {
  for (bool closeBox : {false, true}) {
    NameDialog dialog;
    dialog.onInit = [closeBox](NameDialog& d) {
      // Changes the control first, so that a read-back on cancelling would show up in name.
      QTest::keyClicks(Item(d, kName), "changed");
      if (closeBox)
        d.Widget()->close();
      else
        QTest::keyClick(Item(d, kName), Qt::Key_Escape);
    };
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(dialog.name, "Category ");
  }
}

// A second thread posts one message and sends another to a window of this thread. SendMessage
// blocks that thread until this one handles the message, which can happen here only if the
// dialog's loop dispatches it.
TEST_F(DialogTest, TheModalLoopServesMessagesFromOtherThreadsWhileTheDialogIsUp) {
  struct Target : Window {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_USER + 1) return 42;
      if (message == WM_USER + 2) posted = true;
      return Window::WindowProc(message, wParam, lParam);
    }
    bool posted = false;
  } target;
  ASSERT_TRUE(target.Create(nullptr, RECT{0, 0, 50, 50}, 0, WS_OVERLAPPEDWINDOW));
  const HWND handle = target.Handle();
  // Written by the other thread and polled by this one, hence atomic.
  std::atomic<LRESULT> answer{0};
  std::thread caller;
  NameDialog dialog;
  dialog.onInit = [&](NameDialog& d) {
    // Started from onInit, so the modal loop is already running when the messages come.
    caller = std::thread([&] {
      PostMessage(handle, WM_USER + 2, 0, 0);
      answer = SendMessage(handle, WM_USER + 1, 0, 0);
    });
    // The dialog ends once the other thread has its answer.
    auto* poll = new QTimer(d.Widget());
    // The timer is a child of the dialog's widget and goes away with it, so the captured
    // references are not used after the dialog.
    QObject::connect(poll, &QTimer::timeout, [&d, &answer] {
      if (answer == 42) d.EndDialog(7);
    });
    poll->start(5);
  };
  EXPECT_EQ(dialog.DoModal(target.Handle()), 7);
  // A std::thread must be joined before it is destroyed. By now its SendMessage has been answered,
  // so the wait is short.
  caller.join();
  EXPECT_EQ(answer, 42);
  EXPECT_TRUE(target.posted);
}

TEST_F(DialogTest, TheMessageBoxAnswersWithTheButtonPressedAndHasTheStyleDefault) {
  // ShowMessageBox does not return until the box closes, so the click is queued beforehand and
  // runs in the box's own loop.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // Of Yes, No and Cancel the second is No. Cancel is pressed below, so the answer cannot come
    // from the default button.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No)) << "MB_DEFBUTTON2";
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(ShowMessageBox(nullptr, "Proceed?", "Tamsel",
                           MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2),
            IDCANCEL);
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(ShowMessageBox(nullptr, "Proceed?", "Tamsel", MB_YESNO), IDYES);
}

// Markup in a message (a name or address from stored data) showed as formatted text with live
// links that opened outside the system's URL rules.
TEST_F(DialogTest, AMessageBoxShowsMarkupAsText) {
  // Holds tags, a link, an entity and an image, each of which would vanish or change if the text
  // were read as markup.
  const std::string text = "<b>bold</b> <a href=\"file:///etc/passwd\">link</a> &amp; <img src=x>";
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // The exact text also shows that nothing was escaped or removed on the way to the label.
    EXPECT_EQ(label->text().toStdString(), text);
    EXPECT_FALSE(label->openExternalLinks());
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(ShowMessageBox(nullptr, text.c_str(), "<i>Tamsel</i>", MB_OK), IDOK);
}

// A message of many lines grew the box past the screen, its buttons out of sight.
TEST_F(DialogTest, AMessageBoxTallerThanTheScreenScrollsItsText) {
  // 300 lines are meant to need more height than the screen has; the vertical scroll bar's range
  // confirms that they do not all fit.
  std::string text;
  for (int i = 0; i < 300; ++i) text += "A line of a long message " + std::to_string(i) + "\n";
  // Measured while the box is up and compared after it has closed, when its widgets can no longer
  // be asked.
  QRect frame, available, ok;
  bool scrolls = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    frame = box->frameGeometry();
    available = box->screen()->availableGeometry();
    QAbstractButton* button = box->button(QMessageBox::Ok);
    // Turned into global coordinates so that it can be compared with the screen's available area.
    ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    // One vertical bar with somewhere to scroll is enough; the search may also find bars that are
    // not in use.
    for (QScrollBar* bar : box->findChildren<QScrollBar*>())
      scrolls |= bar->orientation() == Qt::Vertical && bar->maximum() > 0;
    button->click();
  });
  EXPECT_EQ(ShowMessageBox(nullptr, text.c_str(), "Tamsel", MB_OK), IDOK);
  EXPECT_LE(frame.height(), available.height());
  EXPECT_TRUE(available.contains(ok)) << ok.y() << " of " << available.height();
  EXPECT_TRUE(scrolls);
}

// A path with a folder name longer than the box is wide was cut off at the box's edge.
TEST_F(DialogTest, AMessageBoxWrapsAPathLongerThanItIsWide) {
  // The folder name has 400 letters without a space or slash, so ordinary wrapping at words finds
  // no place to break it.
  const std::string path = "/home/ann/" + std::string(400, 'x') + "/notes.txt";
  const std::string text = "The file \"" + path + "\" cannot be opened.";
  QRect frame, available;
  int labelWidth = 0, narrowest = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    frame = box->frameGeometry();
    available = box->screen()->availableGeometry();
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    labelWidth = label->width();
    narrowest = label->minimumSizeHint().width();  // its widest piece that cannot be broken
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(ShowMessageBox(nullptr, text.c_str(), "Tamsel", MB_OK), IDOK);
  // The box must not simply grow to hold the path; the next check makes sure the text fits inside
  // the box as well.
  EXPECT_TRUE(available.contains(frame));
  EXPECT_LE(narrowest, labelWidth) << "a piece of the path is wider than the text";
}

// A long run broke between a letter and its combining accent and inside emoji sequences and
// flags: the zero-width spaces put into it lie between characters as a reader sees them, and
// take nothing away.
TEST_F(DialogTest, AMessageBoxBreaksALongRunOnlyBetweenCharacters) {
  for (const LongRun& run : LongRuns()) {
    SCOPED_TRACE(run.name);
    const std::string text = "The file \"" + run.text + "\" cannot be opened.";
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      shown = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ShowMessageBox(nullptr, text.c_str(), "Tamsel", MB_OK), IDOK);
    QString without;
    std::vector<qsizetype> breaks;
    // Separates the shown text into its characters and the places of the zero-width spaces. A
    // space shown between "ab" and "cd" gives "abcd" and the break 2, an index into the text
    // without the spaces.
    for (QChar c : shown) {
      if (c == QChar(0x200B))
        breaks.push_back(without.size());
      else
        without += c;
    }
    EXPECT_EQ(without, QString::fromStdString(text));
    // Without any break the loop below would check nothing and pass.
    EXPECT_FALSE(breaks.empty());
    for (qsizetype at : breaks) EXPECT_TRUE(AtGraphemeBoundary(without, at)) << at;
  }
}

TEST_F(DialogTest, TheOffscreenPlatformKeepsTheTestsMessageBoxHook) {
  EXPECT_FALSE(HasDisplay());
  // SetMessageBoxHook hands back the hook it replaces, which is how the test learns what was
  // installed.
  EXPECT_EQ(SetMessageBoxHook(nullptr), DefaultMessageBoxHook());
}

// Follows one bar through its messages. Setting the range, the step or the position by a step
// answers the value before the change, so the expected results lag one behind the position.
TEST_F(DialogTest, AProgressBarOfATemplateMovesWithinItsRange) {
  const DialogTemplate progress = {
      "Progress", 100, 40, {{DialogItem::Progress, 7, "", 5, 5, 90, 9}}};
  Dialog dialog(&progress);
  ASSERT_TRUE(dialog.CreateModeless(nullptr));
  HWND bar = dialog.GetDlgItem(7);
  ASSERT_NE(bar, nullptr);
  auto at = [&] { return SendMessage(bar, PBM_GETPOS, 0, 0); };
  // The answer is the range a new bar has, 0 to 100, packed into two words; the new range is 0 to
  // 4.
  EXPECT_EQ(SendMessage(bar, PBM_SETRANGE32, 0, 4), MAKELPARAM(0, 100));
  EXPECT_EQ(SendMessage(bar, PBM_SETSTEP, 1, 0), 10);
  EXPECT_EQ(SendMessage(bar, PBM_STEPIT, 0, 0), 0);
  EXPECT_EQ(SendMessage(bar, PBM_STEPIT, 0, 0), 1);
  EXPECT_EQ(at(), 2);
  // Moves from 2 to 4 and answers the old 2.
  EXPECT_EQ(SendMessage(bar, PBM_DELTAPOS, 2, 0), 2);
  EXPECT_EQ(at(), 4);
  // A step of 1 from 4 would reach 5, beyond the range, and the bar ends up at 1.
  SendMessage(bar, PBM_STEPIT, 0, 0);
  EXPECT_EQ(at(), 1) << "past the end it starts again";
  SendMessage(bar, PBM_SETPOS, 99, 0);
  EXPECT_EQ(at(), 4) << "kept within the range";
  // This form packs both limits into lParam, the lower in the low word. The position 4 lies below
  // the new range and is raised to 10.
  SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 20));
  EXPECT_EQ(at(), 10);
  // A modeless dialog has no DoModal to remove its window at the end.
  dialog.DestroyWindow();
}

// WS_GROUP on items 11 and 21 starts a group that runs to the next such item, giving 11 to 13 and
// 21 to 22. A click in one group must clear its former choice and leave the other group alone.
TEST_F(DialogTest, AutomaticRadioButtonsExcludeEachOtherWithinTheirGroupOnly) {
  const DialogTemplate groups = {
      "Groups",
      120,
      80,
      {{DialogItem::RadioButton, 11, "None", 5, 5, 50, 10, WS_GROUP},
       {DialogItem::RadioButton, 12, "Raised", 5, 17, 50, 10},
       {DialogItem::RadioButton, 13, "Sunken", 5, 29, 50, 10},
       {DialogItem::RadioButton, 21, "Standard", 60, 5, 50, 10, WS_GROUP},
       {DialogItem::RadioButton, 22, "Lighter", 60, 17, 50, 10}}};
  Dialog dialog(&groups);
  ASSERT_TRUE(dialog.CreateModeless(nullptr));
  // Gives each group a choice to start from, 11 and 22, so that the clicks have something to
  // clear.
  CheckRadioButton(dialog.Handle(), 11, 13, 11);
  CheckRadioButton(dialog.Handle(), 21, 22, 22);
  QTest::mouseClick(Item(dialog, 13), Qt::LeftButton);
  EXPECT_EQ(IsDlgButtonChecked(dialog.Handle(), 13), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog.Handle(), 11), BST_UNCHECKED) << "its group";
  EXPECT_EQ(IsDlgButtonChecked(dialog.Handle(), 22), BST_CHECKED) << "the other group";
  QTest::mouseClick(Item(dialog, 13), Qt::LeftButton);
  EXPECT_EQ(IsDlgButtonChecked(dialog.Handle(), 13), BST_CHECKED) << "a second click keeps it";
  // The same check from the other side: 21 replaces 22, and 13 stays chosen in the first group.
  QTest::mouseClick(Item(dialog, 21), Qt::LeftButton);
  EXPECT_EQ(IsDlgButtonChecked(dialog.Handle(), 22), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog.Handle(), 13), BST_CHECKED);
  dialog.DestroyWindow();
}

}  // namespace
