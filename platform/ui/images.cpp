/*
 * Keeps bitmaps, icons and image lists in three process-wide handle tables and turns handles into
 * Qt pictures and back. A lookup returns a shared pointer, so the object stays alive for the rest
 * of the call even when its handle is freed meanwhile. Image lists hold pictures of their own, cut
 * from a strip or drawn from an icon, so the source handle may be freed once it has been added.
 */
#include "platform/ui/images.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <vector>

#include "platform/ui/handle_table.h"

namespace {

// Every image is cx by cy and its index is its place in the vector. ImageList_Create refuses sizes
// below 1, and the loop that cuts strips needs that to move forward.
struct ImageList {
  int cx;
  int cy;
  std::vector<QImage> images;
};

// Made on first use and never destroyed, so destructors that run at program exit can still free
// their handles. The other two tables do the same.
HandleTable<HBITMAP, QImage>& Bitmaps() {
  static auto* table = new HandleTable<HBITMAP, QImage>;
  return *table;
}
HandleTable<HICON, QIcon>& Icons() {
  static auto* table = new HandleTable<HICON, QIcon>;
  return *table;
}
HandleTable<HIMAGELIST, ImageList>& ImageLists() {
  static auto* table = new HandleTable<HIMAGELIST, ImageList>;
  return *table;
}

}  // namespace

HBITMAP BitmapFromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  return Bitmaps().Add(std::make_shared<QImage>(image));
}

QImage ImageOf(HBITMAP bitmap) {
  auto image = Bitmaps().Find(bitmap);
  return image ? *image : QImage();
}

BOOL GetBitmapSize(HBITMAP bitmap, SIZE* size) {
  auto image = Bitmaps().Find(bitmap);
  if (!image || !size) return FALSE;
  *size = SIZE{image->width(), image->height()};
  return TRUE;
}

BOOL DeleteObject(HBITMAP bitmap) { return Bitmaps().Remove(bitmap) ? TRUE : FALSE; }

QImage WithMaskColour(const QImage& image, COLORREF mask) {
  // The key test needs plain 32-bit pixels; premultiplied ones would have their colours changed by
  // alpha.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
  for (int y = 0; y < out.height(); ++y) {
    // The non-const scanLine detaches shared pixels, so the caller's image keeps its own.
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    // Alpha is left out of the comparison: for a mask of RGB(255, 0, 255) both 0xFFFF00FF and
    // 0x80FF00FF become 0.
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0x00FFFFFF) == (key & 0x00FFFFFF)) line[x] = 0;
  }
  return out;
}

HICON IconFromIcon(const QIcon& icon) {
  if (icon.isNull()) return nullptr;
  return Icons().Add(std::make_shared<QIcon>(icon));
}

QIcon IconOf(HICON icon) {
  auto found = Icons().Find(icon);
  return found ? *found : QIcon();
}

BOOL DestroyIcon(HICON icon) { return Icons().Remove(icon) ? TRUE : FALSE; }

QIcon AddIconSize(const QIcon& icon, HICON added) {
  QIcon joined = icon;
  const QIcon more = IconOf(added);
  // An unknown handle gives a null icon without sizes, so `icon` comes back unchanged.
  for (const QSize& size : more.availableSizes()) joined.addPixmap(more.pixmap(size));
  return joined;
}

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int) {
  if (cx < 1 || cy < 1) return nullptr;
  return ImageLists().Add(std::make_shared<ImageList>(ImageList{cx, cy, {}}));
}

BOOL ImageList_Destroy(HIMAGELIST list) { return ImageLists().Remove(list) ? TRUE : FALSE; }

int ImageList_AddMasked(HIMAGELIST list, HBITMAP strip, COLORREF mask) {
  auto images = ImageLists().Find(list);
  auto source = Bitmaps().Find(strip);
  if (!images || !source || source->height() < images->cy) return -1;
  const QImage masked = WithMaskColour(*source, mask);
  const int first = static_cast<int>(images->images.size());
  // Only whole pieces are taken: a strip 40 wide in a list of width 16 gives pieces at 0 and 16,
  // and the last 8 columns are dropped. Rows below cy are ignored.
  for (int x = 0; x + images->cx <= masked.width(); x += images->cx)
    images->images.push_back(masked.copy(x, 0, images->cx, images->cy));
  return first;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  auto images = ImageLists().Find(list);
  auto source = Icons().Find(icon);
  if (!images || !source) return -1;
  const int count = static_cast<int>(images->images.size());
  if (index < -1 || index >= count) return -1;
  QImage image(images->cx, images->cy, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const QPixmap drawn = source->pixmap(QSize(images->cx, images->cy));
  QPainter painter(&image);
  // QIcon may return a pixmap smaller than asked, so it is stretched over the whole image to keep
  // the list's one size.
  painter.drawPixmap(QRect(0, 0, images->cx, images->cy), drawn);
  painter.end();
  // The count taken before the append is the new image's index.
  if (index == -1) {
    images->images.push_back(image);
    return count;
  }
  images->images[static_cast<size_t>(index)] = image;
  return index;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  auto images = ImageLists().Find(list);
  return images ? static_cast<int>(images->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  auto images = ImageLists().Find(list);
  if (!images) return FALSE;
  if (cx) *cx = images->cx;
  if (cy) *cy = images->cy;
  return TRUE;
}

QPixmap ImageListPixmap(HIMAGELIST list, int index) {
  auto images = ImageLists().Find(list);
  if (!images || index < 0 || index >= static_cast<int>(images->images.size())) return QPixmap();
  return QPixmap::fromImage(images->images[static_cast<size_t>(index)]);
}
