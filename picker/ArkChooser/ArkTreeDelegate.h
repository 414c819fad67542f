// ArkTreeDelegate: draws the picker tree's items: the check box (state image) when boxes are
// shown, the item's image, and its name, bold when marked; selected items in the caption colours,
// items owned by the system in their own text colour. Its layout of an item is also what hit
// testing goes by.
#pragma once

#include <QStyledItemDelegate>

#include "picker/ArkChooser/ArkTreeCore.h"

class ArkTreeDelegate final : public QStyledItemDelegate {
 public:
  ArkTreeDelegate(ArkTreeCore* core, QObject* parent);

  // Where the parts of an item lie inside its cell.
  struct Layout {
    QRect state;  // empty without check boxes
    QRect icon;
    QRect label;
  };
  Layout LayoutOf(const ArkNode& node, const QRect& cell, const QFont& font) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The label's editor: a framed line edit holding the whole name, selected.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 private:
  ArkTreeCore* core_;
};
