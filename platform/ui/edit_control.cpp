// The edit control: a QLineEdit, or a QPlainTextEdit with ES_MULTILINE (with scroll bars only
// under WS_VSCROLL and WS_HSCROLL).
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "platform/ui/control_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"

namespace {

// A null widget, or one of another class, gives an empty text.
QString EditText(QWidget* widget) {
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return plain->toPlainText();
  return QString();
}

}  // namespace

// The text and style are read when the widget is made. The change signal is connected after the
// text is in place, so filling in the initial text sends no EN_CHANGE.
QWidget* EditControl::MakeWidget(QWidget* parent) {
  const QString text = QString::fromUtf8(Text().c_str());
  if (Style() & ES_MULTILINE) {
    auto* edit = new QPlainTextEdit(text, parent);
    edit->setReadOnly(Style() & ES_READONLY);
    edit->setTabChangesFocus(true);
    // Scroll bars only where the style asks for them.
    edit->setVerticalScrollBarPolicy((Style() & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                            : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy((Style() & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
    // The edit is also the connection's context, so the connection ends with the widget. Changes
    // made while there is no window handle are not reported.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] {
      if (Handle()) NotifyParentCommand(Handle(), EN_CHANGE);
    });
    return edit;
  }
  auto* edit = new QLineEdit(text, parent);
  // Shows the start of a text that is wider than the edit.
  edit->setCursorPosition(0);
  edit->setReadOnly(Style() & ES_READONLY);
  if (Style() & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
  QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
    if (Handle()) NotifyParentCommand(Handle(), EN_CHANGE);
  });
  return edit;
}

// At most one of the two casts succeeds, and the cases act on whichever pointer is set. Cases that
// return are finished here; the focus messages notify the parent and then go on to the base class.
LRESULT EditControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* line = qobject_cast<QLineEdit*>(Widget());
  auto* plain = qobject_cast<QPlainTextEdit*>(Widget());
  switch (message) {
    case WM_SETTEXT:
      // The caret goes to the start, and a text wider than the edit shows its start, not its end
      // with its first letters cut off.
      if (line) {
        // A text that differs also fires textChanged, so the parent gets EN_CHANGE for it as it
        // does for typing.
        line->setText(TextOfParam(lParam));
        line->setCursorPosition(0);
      }
      if (plain) plain->setPlainText(TextOfParam(lParam));
      return TRUE;
    case WM_GETTEXT:
      return CopyTextOut(EditText(Widget()), wParam, lParam);
    case WM_GETTEXTLENGTH:
      return TextLength(EditText(Widget()));
    case EM_SETSEL: {
      // Positions are characters; -1 as the end selects to the end, a start of -1 deselects.
      const int length = static_cast<int>(EditText(Widget()).size());
      int start = static_cast<int>(static_cast<INT_PTR>(wParam));
      int end = static_cast<int>(lParam);
      // The end is settled first because a negative start takes its value. With 5 characters, (0,
      // -1) selects 0 to 5, (2, 9) selects 2 to 5, and (-1, -1) leaves just the caret at 5.
      if (end < 0 || end > length) end = length;
      if (start < 0) start = end;
      start = std::min(start, length);
      // A start beyond the end gives a negative length, which selects backwards and leaves the
      // caret at the lower position.
      if (line) line->setSelection(start, end - start);
      if (plain) {
        QTextCursor cursor = plain->textCursor();
        // The first move sets anchor and caret together; the second keeps the anchor and moves the
        // caret, which makes the selection.
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
      }
      return 0;
    }
    case EM_GETSEL: {
      int start = 0, end = 0;
      if (line) {
        // QLineEdit reports -1 as the selection start when nothing is selected, so the caret
        // position stands for both ends.
        start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        end = line->hasSelectedText() ? line->selectionEnd() : start;
      }
      if (plain) {
        start = plain->textCursor().selectionStart();
        end = plain->textCursor().selectionEnd();
      }
      // Both pointers are optional. The return value holds 16 bits for each position, so larger
      // positions are whole only through the pointers.
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
      return MAKELPARAM(start, end);
    }
    case EM_SCROLLCARET:
      if (plain) plain->ensureCursorVisible();
      return TRUE;
    case EM_LIMITTEXT:
      // A limit of 0 means the default of 32767 characters.
      if (line) line->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
      return 0;
    case EM_SETREADONLY:
      if (line) line->setReadOnly(wParam);
      if (plain) plain->setReadOnly(wParam);
      return TRUE;
    case WM_GETDLGCODE:
      // Both style bits must be set for the edit to claim all keys; either one alone is not
      // enough.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
             ((Style() & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN)
                  ? DLGC_WANTALLKEYS
                  : 0);
    case WM_SETFOCUS:
      NotifyParentCommand(Handle(), EN_SETFOCUS);
      break;
    case WM_KILLFOCUS:
      NotifyParentCommand(Handle(), EN_KILLFOCUS);
      break;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
