/*
 * Shows the picker tree in a QTreeView and carries traffic both ways between Qt and the
 * ArkTreeCore behind it. Structural changes arrive as before/after pairs that go on to the item
 * model, and changing_ counts the open pairs so that caret handling rests until the last one
 * closes. The core holds the real caret: SyncCaret copies it into Qt's selection model, while a
 * move Qt makes by itself goes back through currentChanged. Mouse handlers turn a point into a
 * TreeHit and key handlers a key into a virtual key before asking the core. Once Detach has
 * cleared core_, input no longer reaches the tree.
 */
#include "picker/ArkChooser/ArkTreeView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "picker/ArkChooser/ArkTreeDelegate.h"
#include "picker/ArkChooser/ArkTreeItemModel.h"
#include "picker/ArkChooser/PickerIds.h"
#include "picker/ArkChooser/PickerPictures.h"
#include "platform/ui/colors.h"
#include "platform/ui/keys.h"
#include "platform/ui/window_api.h"

namespace {

constexpr char kNotLiveText[] = "Changes made elsewhere are not shown: reconnecting.";

// The pixmap is taken before the icon handle is destroyed, and the hot spot is its top left
// corner. An icon that gives no picture falls back to the plain arrow.
QCursor CursorOf(UINT iconId) {
  HICON icon = LoadIcon(PickerModule(), iconId);
  const QPixmap picture = IconOf(icon).pixmap(32, 32);
  DestroyIcon(icon);
  return picture.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(picture, 0, 0);
}

}  // namespace

ArkTreeView::ArkTreeView(ArkTreeCore* core, QWidget* parent)
    : QTreeView(parent),
      core_(core),
      model_(new ArkTreeItemModel(core, this)),
      delegate_(new ArkTreeDelegate(core, this)),
      banner_(new QLabel(QString::fromUtf8(kNotLiveText), this)),
      checkItem_(CursorOf(IDI_CHECK_ITEM)),
      checkBranch_(CursorOf(IDI_CHECK_BRANCH)) {
  setHeaderHidden(true);
  setModel(model_);
  setItemDelegate(delegate_);
  setSelectionMode(QAbstractItemView::NoSelection);
  // Qt may not open an editor by itself; edits begin through EditLabel, which asks the core first.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setRootIsDecorated(true);
  // Qt measures one row and uses that height for the rest, so the delegate must not give rows
  // different heights.
  setUniformRowHeights(true);
  // Without tracking, moves arrive only while a button is down, and the cursor over the check
  // boxes would not follow the mouse.
  setMouseTracking(true);
  setExpandsOnDoubleClick(false);
  header()->setStretchLastSection(true);
  QPalette colours = banner_->palette();
  colours.setColor(QPalette::Window, ColorOf(GetSysColor(COLOR_INFOBK)));
  colours.setColor(QPalette::WindowText, ColorOf(GetSysColor(COLOR_INFOTEXT)));
  banner_->setPalette(colours);
  // A label does not paint its Window colour unless it fills its background.
  banner_->setAutoFillBackground(true);
  banner_->setWordWrap(true);
  banner_->setContentsMargins(3, 1, 3, 1);
  banner_->hide();
  // Comes last, so the core cannot call into a view whose model and banner are not ready.
  core_->SetListener(this);
}

ArkTreeView::~ArkTreeView() { Detach(); }

// The listener goes first, so no change can arrive while the model is being taken away. A second
// call returns at once, which lets the destructor call this after the window already has.
void ArkTreeView::Detach() {
  if (!core_) return;
  core_->SetListener(nullptr);
  setModel(nullptr);
  core_ = nullptr;
}

// A detached view gives an invalid index, which expand, scrollTo and visualRect take as nothing to
// do.
QModelIndex ArkTreeView::IndexOf(const ArkNode* node) const {
  return core_ ? model_->IndexOf(node) : QModelIndex();
}

// ---- What the tree tells.

void ArkTreeView::BeforeInsert(const ArkNode* parent, int row) {
  // Counted before the model is told: its row signals can make Qt move the current index, and
  // currentChanged must not report that to the core as the user's move.
  ++changing_;
  model_->BeforeInsert(parent, row);
}
void ArkTreeView::AfterInsert() {
  model_->AfterInsert();
  // Lowered only when the model has finished. If another pair is still open, SyncCaret returns
  // without effect and the closing of that pair places the caret.
  --changing_;
  SyncCaret();
}
void ArkTreeView::BeforeRemove(const ArkNode* parent, int row) {
  ++changing_;
  model_->BeforeRemove(parent, row);
}
void ArkTreeView::AfterRemove() {
  model_->AfterRemove();
  --changing_;
  SyncCaret();
}
void ArkTreeView::BeforeMove(const ArkNode* parent, int from, int to) {
  ++changing_;
  model_->BeforeMove(parent, from, to);
}
void ArkTreeView::AfterMove() {
  model_->AfterMove();
  --changing_;
  SyncCaret();
}
void ArkTreeView::BeforeReset() {
  ++changing_;
  model_->BeforeReset();
}
void ArkTreeView::AfterReset() {
  model_->AfterReset();
  --changing_;
  SyncCaret();
}
void ArkTreeView::ItemChanged(const ArkNode* node) { model_->Changed(node); }
void ArkTreeView::Repaint() { viewport()->update(); }
void ArkTreeView::CaretMoved(const ArkNode*) { SyncCaret(); }

// Expands the ancestors from the nearest upwards and stops at the root position, the one without a
// parent. For root > A > B > node it expands B, then A, and only then scrolls.
void ArkTreeView::EnsureVisible(const ArkNode* node) {
  if (!node) return;
  for (const ArkNode* above = node->parent; above && above->parent; above = above->parent)
    expand(IndexOf(above));
  scrollTo(IndexOf(node));
}

void ArkTreeView::Expand(const ArkNode* node) { expand(IndexOf(node)); }

void ArkTreeView::LiveChanged(bool live) {
  // Visibility is set first because PlaceBanner reads it to choose between a margin and none.
  banner_->setVisible(!live);
  PlaceBanner();
}

void ArkTreeView::Refused() {
  MessageBeep(MB_ICONINFORMATION);
  // The no-entry cursor for half a second, then the one before.
  QApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
  // Override cursors form a stack, so each refusal pushes one and pops one, even when two fall
  // within the same half second. The callback captures nothing and may run after the view is gone.
  QTimer::singleShot(500, [] { QApplication::restoreOverrideCursor(); });
}

bool ArkTreeView::BeginEdit(const ArkNode* node) { return EditLabel(const_cast<ArkNode*>(node)); }

TreeHit ArkTreeView::HitTestAt(POINT screen) {
  return HitTest(viewport()->mapFromGlobal(QPoint(screen.x, screen.y)));
}

void ArkTreeView::ToggleExpanded(const ArkNode* node) {
  const QModelIndex index = IndexOf(node);
  if (index.isValid()) setExpanded(index, !isExpanded(index));
}

// isHidden rather than !isVisible, which would also be true while the window around the banner is
// not shown.
bool ArkTreeView::ShowsNotLive() const { return !banner_->isHidden(); }

void ArkTreeView::PlaceBanner() {
  if (banner_->isHidden()) {
    setViewportMargins(0, 0, 0, 0);
    return;
  }
  const QRect area = contentsRect();
  // The text wraps, so its height depends on the width; resizeEvent therefore places the banner
  // again. The top margin equals that height, which makes the rows start right below it.
  const int height = banner_->heightForWidth(area.width());
  setViewportMargins(0, height, 0, 0);
  banner_->setGeometry(area.left(), area.top(), area.width(), height);
}

void ArkTreeView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  PlaceBanner();
}

void ArkTreeView::SyncCaret() {
  if (!core_ || changing_ > 0 || !selectionModel()) return;
  syncing_ = true;
  // NoUpdate moves the current index without selecting anything, and syncing_ keeps the resulting
  // currentChanged from echoing the caret back to the core.
  selectionModel()->setCurrentIndex(IndexOf(core_->Caret()), QItemSelectionModel::NoUpdate);
  syncing_ = false;
  viewport()->update();
}

void ArkTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  if (syncing_ || changing_ > 0 || !core_) return;
  core_->OnViewCaretChange(ArkTreeItemModel::NodeOf(current));
}

// ---- Hit testing.

TreeHit ArkTreeView::HitTest(const QPoint& point) {
  TreeHit hit;
  const QModelIndex index = indexAt(point);
  ArkNode* node = ArkTreeItemModel::NodeOf(index);
  if (!node || !core_) return hit;
  hit.node = node;
  const QRect cell = visualRect(index);
  if (point.x() < cell.left()) {
    // The button takes one indentation left of the cell, on nodes with children only. With the
    // cell at 60 and an indentation of 20, x = 45 is the button and x = 30 the indent; on a
    // childless node both are the indent.
    const bool onButton = point.x() >= cell.left() - indentation() && !node->children.empty();
    hit.part = onButton ? TreeHitPart::kButton : TreeHitPart::kIndent;
    return hit;
  }
  const ArkTreeDelegate::Layout layout = delegate_->LayoutOf(*node, cell, font());
  // Only x decides, since the check box is tested at its own middle height. The tests run from
  // left to right, so a gap before the icon or label counts as the part that follows it.
  if (layout.state.contains(point.x(), layout.state.center().y()))
    hit.part = TreeHitPart::kStateIcon;
  else if (point.x() <= layout.icon.right())
    hit.part = TreeHitPart::kIcon;
  else if (point.x() <= layout.label.right())
    hit.part = TreeHitPart::kLabel;
  else
    hit.part = TreeHitPart::kRight;
  return hit;
}

QRect ArkTreeView::LabelRect(const ArkNode* node) {
  const QModelIndex index = IndexOf(node);
  const QRect cell = visualRect(index);
  if (!node || cell.isEmpty()) return QRect();
  return delegate_->LayoutOf(*node, cell, font()).label;
}

bool ArkTreeView::EditLabel(ArkNode* node) {
  if (!core_ || !core_->BeginLabelEdit(node)) return false;
  const QModelIndex index = IndexOf(node);
  if (!index.isValid()) return false;
  // Scrolled into view before the editor opens on the row.
  scrollTo(index);
  // AllEditTriggers makes Qt open the editor despite NoEditTriggers; the model must still call the
  // index editable.
  return edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

// ---- Input.

void ArkTreeView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  pressed_ = 0;
  // A right press is left for the release, which opens the context menu.
  if (!core_ || event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const TreeHit hit = HitTest(event->position().toPoint());
  if (hit.OnItem() && hit.node->key != 0) {
    // Keeps the key, not the node: the node may be removed before the mouse moves, and
    // mouseMoveEvent looks the key up again.
    pressed_ = hit.node->key;
    pressedAt_ = event->position().toPoint();
  }
  const Qt::KeyboardModifiers keys = event->modifiers();
  if (!core_->OnLeftButtonDown(hit, keys & Qt::ControlModifier, keys & Qt::ShiftModifier)) {
    // The expand button.
    const QModelIndex index = IndexOf(hit.node);
    setExpanded(index, !isExpanded(index));
  }
}

void ArkTreeView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (!core_) return;
  if (event->button() == Qt::LeftButton) {
    pressed_ = 0;
    core_->OnLeftButtonUp();
    return;
  }
  if (event->button() != Qt::RightButton) return;
  if (TreeOptions::Byte(core_->Options().b, 0) == 0) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint at = event->position().toPoint();
  const QPoint global = viewport()->mapToGlobal(at);
  core_->ShowContextMenu(HitTest(at), POINT{global.x(), global.y()});
}

void ArkTreeView::contextMenuEvent(QContextMenuEvent* event) {
  // The tree's own menu, never the host window's: the mouse's opens on the right button's
  // release (above), the keyboard's at the caret.
  event->accept();
  // The mouse's menu is opened by mouseReleaseEvent; going on here would open it twice.
  if (!core_ || event->reason() == QContextMenuEvent::Mouse) return;
  if (TreeOptions::Byte(core_->Options().b, 0) == 0) return;
  // With no caret, a caret of key 0 or a label out of view, the menu opens at the viewport's top
  // left corner with a hit on no node.
  TreeHit hit;
  QPoint at(0, 0);
  if (ArkNode* caret = core_->Caret(); caret && caret->key != 0) {
    const QRect label = LabelRect(caret);
    if (!label.isEmpty()) {
      hit.node = caret;
      hit.part = TreeHitPart::kLabel;
      at = label.bottomLeft();
    }
  }
  const QPoint global = viewport()->mapToGlobal(at);
  core_->ShowContextMenu(hit, POINT{global.x(), global.y()});
}

void ArkTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (!core_ || event->button() != Qt::LeftButton) return;
  const TreeHit hit = HitTest(event->position().toPoint());
  if (!hit.node) return;
  const QModelIndex index = IndexOf(hit.node);
  setExpanded(index, !isExpanded(index));
  // Any hit on the row toggles it, but only its check box, icon or label opens the item.
  if (hit.OnItem()) core_->OpenItem(hit.node);
}

void ArkTreeView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  const QPoint at = event->position().toPoint();
  // The distance is the sum of both axes: from (10, 10) to (16, 14) it is 6 + 4 = 10, enough where
  // Qt's drag distance is 10.
  if (core_ && pressed_ && (event->buttons() & Qt::LeftButton) &&
      (at - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
    ArkNode* node = core_->Items().Find(pressed_);
    // Cleared before the drag starts, so one press begins at most one drag.
    pressed_ = 0;
    if (node) core_->BeginDrag(node);
    return;
  }
  UpdateCursor(at, event->modifiers() & Qt::ShiftModifier);
}

void ArkTreeView::UpdateCursor(const QPoint& point, bool shift) {
  if (!core_) return;
  const TreeHit hit = HitTest(point);
  if (hit.part != TreeHitPart::kStateIcon) {
    viewport()->unsetCursor();
    return;
  }
  // Shift reverses the option: the branch cursor shows when exactly one of the two is on, the item
  // cursor when both or neither are.
  viewport()->setCursor(core_->ChecksSubcategories() != shift ? checkBranch_ : checkItem_);
}

void ArkTreeView::keyPressEvent(QKeyEvent* event) {
  if (!core_) return QTreeView::keyPressEvent(event);
  const UINT vk = VirtualKeyOfQtKey(event->key());
  // Commands come first, but only for keys without modifiers and outside a label edit, so Delete
  // typed in the editor does not reach the tree.
  if (!IsEditingLabel() && event->modifiers() == Qt::NoModifier && core_->OnCommandKey(vk)) {
    event->accept();
    return;
  }
  if (vk == VK_SHIFT) {
    UpdateCursor(viewport()->mapFromGlobal(QCursor::pos()), true);
    return;
  }
  // Qt moves the caret between these two calls, and currentChanged reports that move to the core
  // while the key is still being handled.
  core_->BeforeKey(vk);
  QTreeView::keyPressEvent(event);
  // Tested again because handling the key may have detached the view.
  if (core_) core_->AfterKey(vk);
  if (vk != VK_CONTROL) setFocus(Qt::OtherFocusReason);
}

void ArkTreeView::keyReleaseEvent(QKeyEvent* event) {
  // Shift is passed as false since it is just coming up.
  if (core_ && VirtualKeyOfQtKey(event->key()) == VK_SHIFT)
    UpdateCursor(viewport()->mapFromGlobal(QCursor::pos()), false);
  QTreeView::keyReleaseEvent(event);
}
