// The combo box: a QComboBox, editable with CBS_DROPDOWN, a plain list with CBS_DROPDOWNLIST.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include "platform/ui/control_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"

namespace {

// Goes through the signed type so that a -1 passed as WPARAM arrives as -1 and fails the range
// checks.
int RowOf(WPARAM wParam) { return static_cast<int>(static_cast<INT_PTR>(wParam)); }

// An editable box answers with what stands in its edit field, which need not match a row; a plain
// list with nothing selected answers with an empty string.
QString ComboText(QComboBox* combo) {
  return combo->isEditable() ? combo->currentText()
                             : (combo->currentIndex() < 0 ? QString() : combo->currentText());
}

}  // namespace

QWidget* ComboBoxControl::MakeWidget(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  // The low two bits hold a number for the kind of box, not separate flags, so the whole field is
  // compared.
  combo->setEditable((Style() & 0x3) == CBS_DROPDOWN);
  // Qt emits this signal for changes made by code as well as by the user, which is why several
  // cases of WindowProc block the combo's signals around their work.
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] {
    if (Handle()) NotifyParentCommand(Handle(), CBN_SELCHANGE);
  });
  if (combo->isEditable()) {
    // textEdited fires when the user types and not when code sets the text, so the setEditText of
    // WM_SETTEXT raises no CBN_EDITCHANGE through it.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] {
      if (Handle()) NotifyParentCommand(Handle(), CBN_EDITCHANGE);
    });
  }
  return combo;
}

LRESULT ComboBoxControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* combo = qobject_cast<QComboBox*>(Widget());
  if (!combo) return Window::WindowProc(message, wParam, lParam);
  const int count = combo->count();
  const int row = RowOf(wParam);
  const bool valid = row >= 0 && row < count;
  switch (message) {
    case CB_ADDSTRING: {
      const QString text = TextOfParam(lParam);
      int at = count;
      // Walks past the rows that sort before the text or equal it, ignoring case, so a duplicate
      // lands after its equals: with "Ant" and "bee" present, "BEE" goes in at 2. This relies on
      // the rows being in order already.
      if (Style() & CBS_SORT)
        for (at = 0; at < count && combo->itemText(at).compare(text, Qt::CaseInsensitive) <= 0;)
          ++at;
      const QSignalBlocker quiet(combo);  // adding to an empty box selects nothing
      const int current = combo->currentIndex();
      combo->insertItem(at, text);
      // Keeps the same item selected: with row 2 current and an insertion at 1, the item moves to
      // row 3. Without a selection, -1 undoes Qt's choice of the first item put into an empty box.
      combo->setCurrentIndex(current < 0 ? -1 : (current >= at ? current + 1 : current));
      return at;
    }
    case CB_INSERTSTRING: {
      // A row of -1 or one past the end appends. CBS_SORT plays no part here, so the caller
      // answers for the order.
      const int at = row < 0 || row > count ? count : row;
      const QSignalBlocker quiet(combo);
      const int current = combo->currentIndex();
      combo->insertItem(at, TextOfParam(lParam));
      combo->setCurrentIndex(current < 0 ? -1 : (current >= at ? current + 1 : current));
      return at;
    }
    case CB_DELETESTRING:
      if (!valid) return CB_ERR;
      combo->removeItem(row);
      return combo->count();
    case CB_RESETCONTENT:
      combo->clear();
      return 0;
    case CB_GETCOUNT:
      return count;
    case CB_GETCURSEL:
      return combo->currentIndex() < 0 ? CB_ERR : combo->currentIndex();
    case CB_SETCURSEL: {
      // Selecting by code tells the parent nothing.
      const QSignalBlocker quiet(combo);
      // An index out of range clears the selection and returns CB_ERR, so a caller that passes -1
      // to deselect gets CB_ERR as well.
      combo->setCurrentIndex(valid ? row : -1);
      return valid ? row : CB_ERR;
    }
    case CB_GETLBTEXT:
      // wParam is the row, so the message carries no buffer size; the caller needs to have made
      // room beforehand, with CB_GETLBTEXTLEN giving the length.
      return valid ? CopyTextOutUnbounded(combo->itemText(row), lParam) : CB_ERR;
    case CB_GETLBTEXTLEN:
      return valid ? TextLength(combo->itemText(row)) : CB_ERR;
    case CB_GETITEMDATA:
      // A row whose data was not set holds an invalid QVariant, which reads as 0.
      return valid ? static_cast<LRESULT>(combo->itemData(row).toLongLong()) : CB_ERR;
    case CB_SETITEMDATA:
      if (!valid) return CB_ERR;
      combo->setItemData(row, static_cast<qlonglong>(lParam));
      return TRUE;
    case CB_FINDSTRINGEXACT: {
      const QString text = TextOfParam(lParam);
      for (int i = 0; i < count; ++i)
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
      return CB_ERR;
    }
    case WM_SETTEXT:
      if (combo->isEditable()) {
        combo->setEditText(TextOfParam(lParam));
      } else {
        // MatchFixedString compares whole texts without regard to case. findText gives -1 when
        // nothing matches, which clears the selection.
        const int found = combo->findText(TextOfParam(lParam), Qt::MatchFixedString);
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(found);
      }
      return TRUE;
    case WM_GETTEXT:
      return CopyTextOut(ComboText(combo), wParam, lParam);
    case WM_GETTEXTLENGTH:
      return TextLength(ComboText(combo));
    case WM_GETDLGCODE:
      // While the list is open, Return and Escape are the list's.
      return DLGC_WANTARROWS | DLGC_WANTCHARS |
             (combo->view() && combo->view()->isVisible() ? DLGC_WANTALLKEYS : 0);
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
