// The tree control: a QTreeWidget whose items are named by handles that count up.
#include <QHeaderView>
#include <QTreeWidget>
#include <unordered_map>

#include "platform/ui/control_text.h"
#include "platform/ui/controls.h"

namespace {

// Both values sit in column 0 of an item under separate roles; with a shared role, writing lParam
// would overwrite the handle.
constexpr int kHandleRole = Qt::UserRole;
constexpr int kParamRole = Qt::UserRole + 1;

}  // namespace

// The items of one tree by handle.
class TreeItems {
 public:
  HTREEITEM Add(QTreeWidgetItem* item) {
    // The counter steps before it is used, so handles run 0x1004, 0x1008 and so on. Clear does not
    // reset it, so the handle of a deleted item is not given to a later one.
    const uintptr_t handle = next_ += 4;
    item->setData(0, kHandleRole, QVariant::fromValue<qulonglong>(handle));
    items_[handle] = item;
    return reinterpret_cast<HTREEITEM>(handle);
  }
  QTreeWidgetItem* Find(HTREEITEM handle) const {
    auto it = items_.find(reinterpret_cast<uintptr_t>(handle));
    return it == items_.end() ? nullptr : it->second;
  }
  static HTREEITEM HandleOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<HTREEITEM>(
                      static_cast<uintptr_t>(item->data(0, kHandleRole).toULongLong()))
                : nullptr;
  }
  // Forgets the item and everything below it.
  void Forget(QTreeWidgetItem* item) {
    // Callers delete the item only after this returns: the walk over the children and HandleOf
    // both read the live item.
    for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
    items_.erase(reinterpret_cast<uintptr_t>(HandleOf(item)));
  }
  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }

 private:
  uintptr_t next_ = 0x1000;
  std::unordered_map<uintptr_t, QTreeWidgetItem*> items_;
};

namespace {

// A null item, as when nothing was current before, gives a record with a zero handle, parameter
// and state.
TVITEM ItemRecord(const QTreeWidgetItem* item) {
  TVITEM record{};
  record.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  record.hItem = TreeItems::HandleOf(item);
  if (item) {
    record.lParam = static_cast<LPARAM>(item->data(0, kParamRole).toLongLong());
    if (item->isSelected()) record.state |= TVIS_SELECTED;
    if (item->isExpanded()) record.state |= TVIS_EXPANDED;
  }
  return record;
}

// Fills just the fields the mask asks for. The state is rebuilt whole from the item; stateMask
// does not filter it.
void ReadItem(QTreeWidgetItem* item, TVITEM* record) {
  if (record->mask & TVIF_TEXT)
    CopyTextOut(item->text(0), record->cchTextMax, reinterpret_cast<LPARAM>(record->pszText));
  if (record->mask & TVIF_PARAM)
    record->lParam = static_cast<LPARAM>(item->data(0, kParamRole).toLongLong());
  if (record->mask & TVIF_STATE) {
    record->state = 0;
    if (item->isSelected()) record->state |= TVIS_SELECTED;
    if (item->isExpanded()) record->state |= TVIS_EXPANDED;
    if (item->font(0).bold()) record->state |= TVIS_BOLD;
  }
  if (record->mask & TVIF_CHILDREN) record->cChildren = item->childCount() > 0 ? 1 : 0;
}

// stateMask picks the state bits to change and state gives their values: for an item in the tree,
// stateMask 0x30 with state 0x10 makes the text bold and collapses the item. TVIS_SELECTED is
// ignored here; selection goes through TVM_SELECTITEM.
void WriteItem(QTreeWidgetItem* item, const TVITEM& record) {
  if ((record.mask & TVIF_TEXT) && record.pszText)
    item->setText(0, QString::fromUtf8(record.pszText));
  if (record.mask & TVIF_PARAM) item->setData(0, kParamRole, static_cast<qlonglong>(record.lParam));
  if (record.mask & TVIF_STATE) {
    if (record.stateMask & TVIS_BOLD) {
      QFont font = item->font(0);
      font.setBold(record.state & TVIS_BOLD);
      item->setFont(0, font);
    }
    if (record.stateMask & TVIS_EXPANDED) item->setExpanded(record.state & TVIS_EXPANDED);
  }
}

}  // namespace

TreeControl::TreeControl() : items_(std::make_unique<TreeItems>()) {}
// The window has to go while items_ and this class's WindowProc still exist. Left to the base
// destructor, WM_DESTROY would reach only Window's own version.
TreeControl::~TreeControl() { DestroyWindow(); }

QWidget* TreeControl::MakeWidget(QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                   [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                     // The binding stores the handle only after MakeWidget has returned, so a
                     // signal raised before then has no window to speak for.
                     if (!Handle()) return;
                     NMTREEVIEW change{};
                     // The signal carries the two items but not what caused the change, so mouse
                     // and keyboard are not told apart.
                     change.action = TVC_UNKNOWN;
                     change.itemOld = ItemRecord(before);
                     change.itemNew = ItemRecord(now);
                     // hdr is the first member of the record, so a receiver of the header pointer
                     // can read the whole NMTREEVIEW through it.
                     NotifyParent(Handle(), &change.hdr, TVN_SELCHANGED);
                   });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this] {
    if (!Handle()) return;
    NMHDR header{};
    NotifyParent(Handle(), &header, NM_DBLCLK);
  });
  // Serves both expanding and collapsing under one code. The action stays zero, so the receiver
  // tells the two apart by TVIS_EXPANDED in itemNew.state.
  auto expanded = [this](QTreeWidgetItem* item) {
    if (!Handle()) return;
    NMTREEVIEW change{};
    change.itemNew = ItemRecord(item);
    NotifyParent(Handle(), &change.hdr, TVN_ITEMEXPANDED);
  };
  QObject::connect(tree, &QTreeWidget::itemExpanded, tree, expanded);
  QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, expanded);
  return tree;
}

LRESULT TreeControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* tree = qobject_cast<QTreeWidget*>(Widget());
  if (!tree) return Window::WindowProc(message, wParam, lParam);
  auto item = [&](LPARAM handle) { return items_->Find(reinterpret_cast<HTREEITEM>(handle)); };
  switch (message) {
    case TVM_INSERTITEM: {
      const auto* insert = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
      if (!insert) return 0;
      QTreeWidgetItem* parent = nullptr;
      if (insert->hParent && insert->hParent != TVI_ROOT) {
        // An unknown parent handle fails the insertion instead of putting the item at the top
        // level.
        parent = items_->Find(insert->hParent);
        if (!parent) return 0;
      }
      auto* added = new QTreeWidgetItem;
      WriteItem(added, insert->item);
      const int count = parent ? parent->childCount() : tree->topLevelItemCount();
      // Appending is the fallback: TVI_LAST, NULL and unknown handles are not in the table, so the
      // lookup below leaves this value alone.
      int at = count;
      if (insert->hInsertAfter == TVI_FIRST) {
        at = 0;
      } else if (QTreeWidgetItem* after = items_->Find(insert->hInsertAfter)) {
        // The index is -1 when the named item has a different parent, and the new item then goes
        // last. After the item at index 1 of three, it is inserted at 2 and the third moves to 3.
        const int index = parent ? parent->indexOfChild(after) : tree->indexOfTopLevelItem(after);
        if (index >= 0) at = index + 1;
      }
      if (parent)
        parent->insertChild(at, added);
      else
        tree->insertTopLevelItem(at, added);
      return reinterpret_cast<LRESULT>(items_->Add(added));
    }
    case TVM_DELETEITEM: {
      if (reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT) {
        // Until the table is cleared below, it still points to items that clear() deletes.
        // Blocking the signals keeps the parent from being notified, and from asking about those
        // items, in between.
        const QSignalBlocker quiet(tree);
        tree->clear();
        items_->Clear();
        return TRUE;
      }
      QTreeWidgetItem* gone = item(lParam);
      if (!gone) return FALSE;
      // Forgetting comes first because it reads the subtree, and because a handler that runs
      // during the deletion then finds nothing under these handles.
      items_->Forget(gone);
      delete gone;
      return TRUE;
    }
    case TVM_EXPAND: {
      QTreeWidgetItem* target = item(lParam);
      if (!target) return FALSE;
      // Toggling expands only a collapsed item. Any wParam other than TVE_EXPAND and TVE_TOGGLE
      // collapses.
      const bool expand = wParam == TVE_EXPAND || (wParam == TVE_TOGGLE && !target->isExpanded());
      target->setExpanded(expand);
      return TRUE;
    }
    case TVM_GETCOUNT:
      // Counts items at every level, whether or not their parents are expanded.
      return static_cast<LRESULT>(items_->Count());
    case TVM_GETNEXTITEM: {
      QTreeWidgetItem* from = item(lParam);
      QTreeWidgetItem* found = nullptr;
      switch (wParam) {
        case TVGN_ROOT:
          found = tree->topLevelItem(0);
          break;
        case TVGN_CARET:
          found = tree->currentItem();
          break;
        case TVGN_CHILD:
          // A NULL handle stands for the root here, while a handle that is not NULL but unknown
          // yields no item.
          found = from ? from->child(0) : (lParam == 0 ? tree->topLevelItem(0) : nullptr);
          break;
        case TVGN_PARENT:
          found = from ? from->parent() : nullptr;
          break;
        case TVGN_NEXT:
        case TVGN_PREVIOUS:
          if (from) {
            const int step = wParam == TVGN_NEXT ? 1 : -1;
            QTreeWidgetItem* parent = from->parent();
            const int index = parent ? parent->indexOfChild(from) : tree->indexOfTopLevelItem(from);
            // Qt answers an index out of range with null, so stepping back from index 0 or past
            // the last sibling ends the walk with a NULL handle.
            found = parent ? parent->child(index + step) : tree->topLevelItem(index + step);
          }
          break;
        default:
          break;
      }
      return reinterpret_cast<LRESULT>(TreeItems::HandleOf(found));
    }
    case TVM_SELECTITEM:
      if (wParam != TVGN_CARET) return FALSE;
      if (!lParam) {
        tree->setCurrentItem(nullptr);
        return TRUE;
      }
      if (QTreeWidgetItem* target = item(lParam)) {
        // Changing the current item raises currentItemChanged, so the parent gets TVN_SELCHANGED
        // before this message returns.
        tree->setCurrentItem(target);
        return TRUE;
      }
      return FALSE;
    case TVM_GETITEM: {
      auto* record = reinterpret_cast<TVITEM*>(lParam);
      // hItem names the item whether or not the mask has TVIF_HANDLE.
      QTreeWidgetItem* target = record ? items_->Find(record->hItem) : nullptr;
      if (!target) return FALSE;
      ReadItem(target, record);
      return TRUE;
    }
    case TVM_SETITEM: {
      const auto* record = reinterpret_cast<const TVITEM*>(lParam);
      QTreeWidgetItem* target = record ? items_->Find(record->hItem) : nullptr;
      if (!target) return FALSE;
      WriteItem(target, *record);
      return TRUE;
    }
    case TVM_ENSUREVISIBLE:
      if (QTreeWidgetItem* target = item(lParam)) {
        tree->scrollToItem(target);
        return TRUE;
      }
      return FALSE;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
