/*
 * Paints, measures and edits one row of the picker tree, with a single layout computation behind
 * it. LayoutOf splits a cell into check box, image and label; paint draws into those rectangles,
 * sizeHint derives the row width from the same split, and updateEditorGeometry places the rename
 * box over the label. The node comes from the model index, while caret, focus, selection and image
 * lists are asked of the core on each paint, so nothing is cached here.
 */
#include "picker/ArkChooser/ArkTreeDelegate.h"

#include <QLineEdit>
#include <QPainter>

#include "client/StockIds.h"
#include "picker/ArkChooser/ArkTreeItemModel.h"
#include "picker/ArkChooser/PickerIds.h"
#include "platform/ui/colors.h"

namespace {

constexpr int kImageSize = 16;
constexpr int kGap = 2;
constexpr int kTextMargin = 3;

QFont FontFor(const ArkNode& node, QFont font) {
  font.setBold(node.marked);
  return font;
}

}  // namespace

ArkTreeDelegate::ArkTreeDelegate(ArkTreeCore* core, QObject* parent)
    : QStyledItemDelegate(parent), core_(core) {}

// Parts run left to right. With check boxes and a cell at (0,0) 18 high, top is 1, the box starts
// at x 0, the image at 16 and the label at 34; without them the image starts at 0 and the label at
// 18.
ArkTreeDelegate::Layout ArkTreeDelegate::LayoutOf(const ArkNode& node, const QRect& cell,
                                                  const QFont& font) const {
  Layout layout;
  const int top = cell.top() + (cell.height() - kImageSize) / 2;
  int x = cell.left();
  if (core_->ShowsCheckBoxes()) {
    layout.state = QRect(x, top, kImageSize, kImageSize);
    x += kImageSize;
  }
  layout.icon = QRect(x, top, kImageSize, kImageSize);
  x += kImageSize + kGap;
  // Measured in the same font paint uses, since a marked node's bold name is wider.
  const QFontMetrics metrics(FontFor(node, font));
  const int width = metrics.horizontalAdvance(QString::fromStdString(node.info.name));
  layout.label = QRect(x, cell.top(), width + 2 * kTextMargin, cell.height());
  return layout;
}

void ArkTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const ArkNode* node = ArkTreeItemModel::NodeOf(index);
  if (!node) return;
  const Layout layout = LayoutOf(*node, option.rect, option.font);
  painter->save();
  ArkTreeImages& images = core_->Images();
  if (!layout.state.isEmpty())
    painter->drawPixmap(
        layout.state,
        ImageListPixmap(images.State(), node->marked ? kStateChecked : kStateUnchecked));
  // The caret picks the image, while DrawsSelected picks the label colours; the two are asked
  // separately.
  const bool caret = node == core_->Caret();
  painter->drawPixmap(layout.icon, ImageListPixmap(images.Normal(), caret ? node->selectedImage
                                                                          : node->normalImage));
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  // Selection wins over the stock colour, and the owner is read only once the rights are known.
  if (core_->DrawsSelected(node)) {
    painter->fillRect(layout.label, ColorOf(GetSysColor(COLOR_ACTIVECAPTION)));
    text = GetSysColor(COLOR_CAPTIONTEXT);
  } else if (node->info.rightsKnown && node->info.rights.ownerID == OwnerID_Stock) {
    text = kStockItemColour;
  }
  painter->setFont(FontFor(*node, option.font));
  painter->setPen(ColorOf(text));
  painter->drawText(layout.label.adjusted(kTextMargin, 0, -kTextMargin, 0),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QString::fromStdString(node->info.name));
  if (caret && core_->HasFocus()) {
    QPen dotted(ColorOf(text));
    dotted.setStyle(Qt::DotLine);
    painter->setPen(dotted);
    // A one-pixel outline reaches one pixel past its rectangle, so it is shrunk to stay inside the
    // label.
    painter->drawRect(layout.label.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

QSize ArkTreeDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const ArkNode* node = ArkTreeItemModel::NodeOf(index);
  const int height = std::max(kImageSize + 2, QFontMetrics(option.font).height() + 2);
  if (!node) return QSize(0, height);
  const Layout layout = LayoutOf(*node, QRect(0, 0, 0, height), option.font);
  // QRect::right() is left + width - 1, hence the + 1: without check boxes a 50-pixel name gives a
  // label from 18 to 73 and a hint of 74.
  return QSize(layout.label.right() + 1, height);
}

QWidget* ArkTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex&) const {
  // A framed box over the label, so that the user sees that the name is being edited.
  auto* editor = new QLineEdit(parent);
  editor->setFrame(true);
  editor->setAutoFillBackground(true);
  return editor;
}

void ArkTreeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // The base call fills in the text first; setting text clears a selection, so selectAll has to
  // follow.
  QStyledItemDelegate::setEditorData(editor, index);
  // The whole name is selected: what the user types replaces it.
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
}

void ArkTreeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
  const ArkNode* node = ArkTreeItemModel::NodeOf(index);
  if (!node) return QStyledItemDelegate::updateEditorGeometry(editor, option, index);
  QRect at = LayoutOf(*node, option.rect, option.font).label;
  at.setRight(std::max(at.right(), option.rect.right()));
  // As high as the framed box needs, centred on the row.
  const int height = std::max(at.height(), editor->sizeHint().height());
  // The centre is read before the top moves, and setTop keeps the bottom edge, so setHeight must
  // come after. A row from 0 to 17 with a 22-high editor has its centre at 8 and gets top -3.
  at.setTop(at.center().y() - height / 2);
  at.setHeight(height);
  editor->setGeometry(at);
}
