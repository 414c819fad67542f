#include "platform/ui/message_box.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <vector>

#include "platform/ui/modal_loop.h"
#include "platform/ui/ui_application.h"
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

}  // namespace

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  if (!EnsureUiApplication() || !IsUiThread()) return FirstButtonOf(type);
  QWidget* parent = ui_table::WidgetOf(owner);
  QPointer<QMessageBox> box = new QMessageBox(
      IconOf(type), QString::fromUtf8(caption ? caption : ""), QString::fromUtf8(text ? text : ""),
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
