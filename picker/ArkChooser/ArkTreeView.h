// ArkTreeView: the picker tree's Qt tree view. It shows the tree's items through its own item
// model and delegate, hears the tree as its listener, and hands the user's input to the tree:
// presses go to ArkTreeCore::OnLeftButtonDown with what the point hit, keys pass between
// BeforeKey and AfterKey, and a caret move the view makes by itself is only kept when the tree
// admits it; moving the pressed mouse far enough drags the selection, a right click (or the menu
// key) opens the tree's context menu, which never goes on to the host's window, a double click
// opens an object's document, Delete and F2 run their commands.
// Over the check boxes the cursor tells whether a click marks the item or its branch.
// While the tree does not hear the server's changes a line above the items says so.
#pragma once

#include <QCursor>
#include <QTreeView>

#include "picker/ArkChooser/ArkTreeCore.h"

class QLabel;
class ArkTreeDelegate;
class ArkTreeItemModel;

class ArkTreeView final : public QTreeView, public ArkTreeListener {
 public:
  ArkTreeView(ArkTreeCore* core, QWidget* parent);
  ~ArkTreeView() override;

  // The tree goes before the view: the view shows nothing more and hears nothing.
  void Detach();

  // What a point of the viewport hits.
  TreeHit HitTest(const QPoint& point);
  // Where the node's label lies in the viewport (empty when it is not shown).
  QRect LabelRect(const ArkNode* node);
  // Begins a label edit of the node when the tree allows it; whether one began.
  bool EditLabel(ArkNode* node);
  bool IsEditingLabel() const { return state() == QAbstractItemView::EditingState; }
  // Whether the line saying that the tree does not follow the server is shown.
  bool ShowsNotLive() const;

  // ArkTreeListener.
  void BeforeInsert(const ArkNode* parent, int row) override;
  void AfterInsert() override;
  void BeforeRemove(const ArkNode* parent, int row) override;
  void AfterRemove() override;
  void BeforeMove(const ArkNode* parent, int from, int to) override;
  void AfterMove() override;
  void BeforeReset() override;
  void AfterReset() override;
  void ItemChanged(const ArkNode* node) override;
  void Repaint() override;
  void CaretMoved(const ArkNode* node) override;
  void EnsureVisible(const ArkNode* node) override;
  void Expand(const ArkNode* node) override;
  void LiveChanged(bool live) override;
  void Refused() override;
  bool BeginEdit(const ArkNode* node) override;
  TreeHit HitTestAt(POINT screen) override;
  void ToggleExpanded(const ArkNode* node) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SyncCaret();
  void UpdateCursor(const QPoint& point, bool shift);
  void PlaceBanner();
  QModelIndex IndexOf(const ArkNode* node) const;

  // A press of the left button on an item, where a drag may begin.
  ItemKey pressed_ = 0;
  QPoint pressedAt_;

  ArkTreeCore* core_;
  ArkTreeItemModel* model_;
  ArkTreeDelegate* delegate_;
  QLabel* banner_;
  QCursor checkItem_;
  QCursor checkBranch_;
  bool syncing_ = false;
  int changing_ = 0;
};
