// ArkTreeItemModel: the picker tree's items as a Qt item model of one column, over the nodes of
// ArkTreeItems (an index's internal pointer is its node). The tree's structural changes reach it
// through the view's listener and become the model's signals one for one.
#pragma once

#include <QAbstractItemModel>

#include "picker/ArkChooser/ArkTreeCore.h"

class ArkTreeItemModel final : public QAbstractItemModel {
 public:
  ArkTreeItemModel(ArkTreeCore* core, QObject* parent);

  // The index of a node; invalid for none and for the root position.
  QModelIndex IndexOf(const ArkNode* node) const;
  // The node of an index; NULL for an invalid index.
  static ArkNode* NodeOf(const QModelIndex& index);

  void BeforeInsert(const ArkNode* parent, int row);
  void AfterInsert() { endInsertRows(); }
  void BeforeRemove(const ArkNode* parent, int row);
  void AfterRemove() { endRemoveRows(); }
  void BeforeMove(const ArkNode* parent, int from, int to);
  void AfterMove();
  void BeforeReset() { beginResetModel(); }
  void AfterReset() { endResetModel(); }
  void Changed(const ArkNode* node);

  QModelIndex index(int row, int column, const QModelIndex& parent) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  const ArkNode* ParentOf(const QModelIndex& index) const;

  ArkTreeCore* core_;
  bool moving_ = false;
};
