/*
 * Paints a wizard's banner off screen and hands it over as a bitmap. The mark is drawn first, then
 * a small fixed line and the wizard's name to its right, all in pixel coordinates that fit the
 * fixed banner size. Drawing text with Qt needs a running GUI application.
 */
#include "admin/ui/WizardBanner.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// A COLORREF keeps red in its lowest byte, so 0x00786F1F gives red 0x1F, green 0x6F and blue 0x78.
QColor ColorOf(COLORREF color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// A category tree: a root node with a stem and three branches ending in nodes.
void DrawMark(QPainter& painter, const QRectF& box) {
  QPainterPath square;
  square.addRoundedRect(box, 9, 9);
  painter.fillPath(square, ColorOf(kBannerMarkColor));
  const QColor white(Qt::white);
  painter.setPen(QPen(white, 3, Qt::SolidLine, Qt::RoundCap));
  const double left = box.left() + 13, stem = box.left() + 15;
  painter.drawLine(QPointF(stem, box.top() + 14), QPointF(stem, box.top() + 36));
  for (double y : {box.top() + 20, box.top() + 28, box.top() + 36})
    painter.drawLine(QPointF(stem, y), QPointF(box.left() + 27, y));
  // Without this the 3-pixel pen would outline the nodes and enlarge them.
  painter.setPen(Qt::NoPen);
  painter.setBrush(white);
  painter.drawRect(QRectF(left - 2, box.top() + 8, 8, 7));
  // Each node starts where its branch ends, 27 from the left, and is centred on it: 3 above and 3
  // below.
  for (double y : {box.top() + 20, box.top() + 28, box.top() + 36})
    painter.drawRect(QRectF(box.left() + 27, y - 3, 10, 6));
}

}  // namespace

HBITMAP MakeWizardBanner(const std::string& name) {
  QImage image(kBannerWidth, kBannerHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawMark(painter, QRectF(10, 10, 44, 44));
  QFont small = painter.font();
  small.setPixelSize(12);
  painter.setFont(small);
  painter.setPen(QColor(0x60, 0x60, 0x60));
  painter.drawText(QRectF(66, 10, 230, 16), Qt::AlignLeft | Qt::AlignVCenter, "Tamsel");
  // The name as large as it fits, up to 20 pixels.
  const QString text = QString::fromUtf8(name.c_str());
  QFont large = small;
  large.setBold(true);
  // If the name is too wide even at 12, the loop ends with the font at 12.
  for (int size = 20; size >= 12; --size) {
    large.setPixelSize(size);
    if (QFontMetrics(large).horizontalAdvance(text) <= 228) break;
  }
  painter.setFont(large);
  painter.setPen(QColor(0x20, 0x20, 0x20));
  painter.drawText(QRectF(66, 27, 230, 28), Qt::AlignLeft | Qt::AlignVCenter, text);
  // Painting must end before the image is converted.
  painter.end();
  return BitmapFromImage(image);
}
