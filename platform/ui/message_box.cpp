#include "platform/ui/message_box.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <vector>

#include "platform/ui/line_breaks.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_table.h"

namespace {

struct Answer {
  QMessageBox::StandardButton button;
  int id;
};

std::vector<Answer> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT},
              {QMessageBox::Retry, IDRETRY},
              {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
      return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
      return {{QMessageBox::Ok, IDOK}};
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// A text taller than the screen's available area has room for goes into a scrolled view, so that
// the box fits the screen and its buttons stay in sight.
void FitToScreen(QMessageBox* box) {
  QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
  auto* label = box->findChild<QLabel*>("qt_msgbox_label");
  auto* grid = qobject_cast<QGridLayout*>(box->layout());
  if (!screen || !label || !grid) return;
  box->ensurePolished();
  const QMargins frame = FrameMargins(box);
  const int room = screen->availableGeometry().height() - frame.top() - frame.bottom();
  const int over = box->sizeHint().height() - room;
  const int at = grid->indexOf(label);
  if (over <= 0 || at < 0) return;
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(at, &row, &column, &rows, &columns);
  const int height = label->sizeHint().height();
  grid->removeWidget(label);
  auto* view = new QScrollArea(box);
  view->setFrameShape(QFrame::NoFrame);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setWidgetResizable(true);
  view->setWidget(label);
  // A line's height to spare: the box sizes itself around the view a little apart from its hint.
  const int line = label->fontMetrics().height();
  view->setFixedHeight(std::max(height - over - line, 3 * line));
  grid->addWidget(view, row, column, rows, columns);
}

// A run of text without blanks (a path, an address) may break after this many characters.
constexpr size_t kLongestUnbroken = 32;
constexpr QChar kZeroWidthSpace(0x200B);

// The text with a zero-width space where a line may break inside a long run that the label would
// not break (it breaks at a blank or after a "/", and cuts off a run wider than the box).
QString WithBreaksInLongRuns(const char* text) {
  const std::string_view utf8(text ? text : "");
  QString shown;
  size_t from = 0;
  for (size_t at : BreaksInLongRuns(utf8, kLongestUnbroken, SeparatorBreaks::kDrawnAnyway)) {
    shown += QString::fromUtf8(utf8.substr(from, at - from)) + kZeroWidthSpace;
    from = at;
  }
  return shown + QString::fromUtf8(utf8.substr(from));
}

}  // namespace

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  if (!EnsureUiApplication() || !IsUiThread()) return FirstButtonOf(type);
  QWidget* parent = ui_table::WidgetOf(owner);
  QPointer<QMessageBox> box = new QMessageBox(
      IconOf(type), QString::fromUtf8(caption ? caption : ""), WithBreaksInLongRuns(text),
      QMessageBox::NoButton, parent ? parent->window() : nullptr);
  // The text is shown as it is: markup in it (a name or an address from stored data) is text, and
  // nothing in it is a link.
  box->setTextFormat(Qt::PlainText);
  if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) label->setOpenExternalLinks(false);
  const std::vector<Answer> answers = ButtonsOf(type);
  for (const Answer& a : answers) box->addButton(a.button);
  const size_t defaultIndex = ((type >> 8) & 0xF) < answers.size() ? (type >> 8) & 0xF : 0;
  box->setDefaultButton(answers[defaultIndex].button);
  int answer = 0;
  bool finished = false;
  QObject::connect(box, &QMessageBox::finished, [&] {
    finished = true;
    WakeModalLoop();
  });
  box->setWindowModality(Qt::ApplicationModal);
  if (type & MB_TOPMOST) box->setWindowFlag(Qt::WindowStaysOnTopHint);
  FitToScreen(box);
  box->show();
  RunModalLoop([&] { return finished || !box; });
  if (box) {
    const auto pressed = box->standardButton(box->clickedButton());
    for (const Answer& a : answers)
      if (a.button == pressed) answer = a.id;
    QObject::disconnect(box, nullptr, nullptr, nullptr);
    box->deleteLater();
  }
  if (answer == 0) {
    answer = answers.back().id;
    for (const Answer& a : answers)
      if (a.id == IDCANCEL) answer = IDCANCEL;
  }
  return answer;
}

void InstallMessageBox() {
  MessageBoxHook previous = SetMessageBoxHook(&ShowMessageBox);
  if (previous != DefaultMessageBoxHook()) SetMessageBoxHook(previous);
}
