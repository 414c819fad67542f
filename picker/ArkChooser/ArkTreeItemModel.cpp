/*
 * Presents the node tree to Qt without copying it: indexes carry node pointers, and rows and
 * children are read straight from the nodes. The Before and After calls must bracket the actual
 * change to the children, because Qt expects the old state at the begin and the new one at the
 * end. Edits go the other way, through setData to the core.
 */
#include "picker/ArkChooser/ArkTreeItemModel.h"

#include <QFont>

ArkTreeItemModel::ArkTreeItemModel(ArkTreeCore* core, QObject* parent)
    : QAbstractItemModel(parent), core_(core) {}

// The root position has no parent and so maps to the invalid index, which is how Qt names the top.
// Nodes of a subtree still being built have no index either.
QModelIndex ArkTreeItemModel::IndexOf(const ArkNode* node) const {
  if (!node || !node->parent || !node->live) return QModelIndex();
  return createIndex(node->row, 0, const_cast<ArkNode*>(node));
}

// The pointer is not checked against the tree, so an index must not be used after its node is
// gone.
ArkNode* ArkTreeItemModel::NodeOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<ArkNode*>(index.internalPointer()) : nullptr;
}

const ArkNode* ArkTreeItemModel::ParentOf(const QModelIndex& index) const {
  const ArkNode* node = NodeOf(index);
  return node ? node : &core_->RootPosition();
}

void ArkTreeItemModel::BeforeInsert(const ArkNode* parent, int row) {
  beginInsertRows(IndexOf(parent), row, row);
}

void ArkTreeItemModel::BeforeRemove(const ArkNode* parent, int row) {
  beginRemoveRows(IndexOf(parent), row, row);
}

// Moving row 1 to final row 3 passes 4 to Qt; moving row 3 to 1 passes 1.
void ArkTreeItemModel::BeforeMove(const ArkNode* parent, int from, int to) {
  const QModelIndex at = IndexOf(parent);
  // Qt names the row the item goes before, counted before the move.
  moving_ = beginMoveRows(at, from, from, at, to > from ? to + 1 : to);
  // Qt refuses a move it considers invalid. The change is then announced as a reset, and moving_
  // tells AfterMove which end call matches.
  if (!moving_) beginResetModel();
}

void ArkTreeItemModel::AfterMove() {
  if (moving_)
    endMoveRows();
  else
    endResetModel();
  moving_ = false;
}

void ArkTreeItemModel::Changed(const ArkNode* node) {
  const QModelIndex at = IndexOf(node);
  if (at.isValid()) emit dataChanged(at, at);
}

QModelIndex ArkTreeItemModel::index(int row, int column, const QModelIndex& parent) const {
  const ArkNode* above = ParentOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(above->children.size()))
    return QModelIndex();
  return createIndex(row, 0, above->children[static_cast<size_t>(row)].get());
}

QModelIndex ArkTreeItemModel::parent(const QModelIndex& child) const {
  const ArkNode* node = NodeOf(child);
  return node ? IndexOf(node->parent) : QModelIndex();
}

int ArkTreeItemModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  return static_cast<int>(ParentOf(parent)->children.size());
}

int ArkTreeItemModel::columnCount(const QModelIndex&) const { return 1; }

QVariant ArkTreeItemModel::data(const QModelIndex& index, int role) const {
  const ArkNode* node = NodeOf(index);
  if (!node) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return QString::fromStdString(node->info.name);
    case Qt::FontRole:
      if (node->marked) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return QVariant();
    default:
      return QVariant();
  }
}

// Items aren't marked selectable for Qt; the delegate asks the core what is selected. Notices,
// with key 0, can't be edited.
Qt::ItemFlags ArkTreeItemModel::flags(const QModelIndex& index) const {
  const ArkNode* node = NodeOf(index);
  if (!node) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled;
  if (node->key != 0) flags |= Qt::ItemIsEditable;
  return flags;
}

// No dataChanged is sent here, since the name hasn't changed yet; the result is the core's answer.
bool ArkTreeItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  ArkNode* node = NodeOf(index);
  if (!node || role != Qt::EditRole) return false;
  // The name changes when the server reports it (ArkTreeCore::OnNameChange).
  return core_->EndLabelEdit(node, value.toString().toStdString());
}
