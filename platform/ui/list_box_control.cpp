// The list box: a QListWidget of texts with a data value each.
#include <QListWidget>

#include "platform/ui/control_text.h"
#include "platform/ui/controls.h"

namespace {

// Goes through the signed type so that a caller's -1 arrives as -1.
int RowOf(WPARAM wParam) { return static_cast<int>(static_cast<INT_PTR>(wParam)); }

}  // namespace

QWidget* ListBoxControl::MakeWidget(QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setSortingEnabled(Style() & LBS_SORT);
  // The list is the connection's context, so the connection ends with the widget. The signal also
  // fires when code changes the row, so LB_SETCURSEL to another row notifies the parent too.
  QObject::connect(list, &QListWidget::currentRowChanged, list, [this] {
    if (Handle()) NotifyParentCommand(Handle(), LBN_SELCHANGE);
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] {
    if (Handle()) NotifyParentCommand(Handle(), LBN_DBLCLK);
  });
  return list;
}

LRESULT ListBoxControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* list = qobject_cast<QListWidget*>(Widget());
  // Without a list widget the base class answers everything.
  if (!list) return Window::WindowProc(message, wParam, lParam);
  const int count = list->count();
  const int row = RowOf(wParam);
  const bool valid = row >= 0 && row < count;
  switch (message) {
    case LB_ADDSTRING: {
      auto* item = new QListWidgetItem(TextOfParam(lParam));
      list->addItem(item);
      // Asked after the insertion because a sorted list picks the place itself: "b" added to "a"
      // and "c" returns 1.
      return list->row(item);
    }
    case LB_INSERTSTRING: {
      // Unlike `valid`, a row equal to count is accepted here. With 3 items, -1 and 7 both become
      // 3, which appends.
      const int at = row < 0 || row > count ? count : row;
      list->insertItem(at, TextOfParam(lParam));
      return at;
    }
    case LB_DELETESTRING:
      if (!valid) return LB_ERR;
      // takeItem hands the item over to the caller, so it must be deleted here.
      delete list->takeItem(row);
      return list->count();
    case LB_RESETCONTENT:
      list->clear();
      return 0;
    case LB_GETCOUNT:
      return count;
    case LB_GETCURSEL:
      return list->currentRow() < 0 ? LB_ERR : list->currentRow();
    case LB_SETCURSEL:
      // A row outside the list, -1 included, clears the selection and still answers LB_ERR.
      if (!valid) {
        list->setCurrentRow(-1);
        return LB_ERR;
      }
      list->setCurrentRow(row);
      return row;
    case LB_GETTEXT:
      return valid ? CopyTextOutUnbounded(list->item(row)->text(), lParam) : LB_ERR;
    case LB_GETTEXTLEN:
      return valid ? TextLength(list->item(row)->text()) : LB_ERR;
    case LB_GETITEMDATA:
      // An item whose data was never set answers 0. The value is stored in the item, so it moves
      // along when sorting moves the row.
      return valid ? static_cast<LRESULT>(list->item(row)->data(Qt::UserRole).toLongLong())
                   : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid) return LB_ERR;
      list->item(row)->setData(Qt::UserRole, static_cast<qlonglong>(lParam));
      return TRUE;
    case LB_FINDSTRINGEXACT: {
      // Compares whole texts without regard to case, from the first row on; wParam is not used as
      // a starting row.
      const QString text = TextOfParam(lParam);
      for (int i = 0; i < count; ++i)
        if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return i;
      return LB_ERR;
    }
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
