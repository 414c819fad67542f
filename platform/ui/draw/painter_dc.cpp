/*
 * Draws and measures for device contexts through Qt. A LOGFONT goes through FontFor, which keeps a
 * per-thread QtFont with its metrics and measured widths, so measuring and painting text use the
 * same Qt font. PainterDC brackets its life with save and restore on the caller's painter and
 * rebuilds the clip from that saved state. DisplayDC reuses it over a one-pixel image but reports
 * the screen's facts. The painter has to be active before a device is built over it and has to
 * outlive that device.
 */
#include "platform/ui/draw/painter_dc.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ui/draw/device_context.h"

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// QRect takes a width and a height, not edges: (10, 5, 30, 15) becomes 20 wide and 10 high.
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Fonts taller than this are made this tall.
constexpr int kLargestPixelSize = 4096;

// A Qt font for a LOGFONT with its metrics and a cache of measured texts. Heights are pixel
// sizes, so measures do not depend on the device's resolution.
struct QtFont {
  // The metrics are built from the font, so the font member must stay declared before them.
  // Members not set here, such as tmInternalLeading, stay 0.
  explicit QtFont(const LOGFONT& lf) : font(MakeFont(lf)), metrics(font) {
    textMetric.tmAscent = metrics.ascent();
    textMetric.tmDescent = metrics.descent();
    textMetric.tmHeight = textMetric.tmAscent + textMetric.tmDescent;
    textMetric.tmExternalLeading = std::max(0, metrics.leading());
    textMetric.tmAveCharWidth = metrics.averageCharWidth();
    textMetric.tmMaxCharWidth = metrics.maxWidth();
    textMetric.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    textMetric.tmItalic = lf.lfItalic;
    textMetric.tmUnderlined = lf.lfUnderline;
    textMetric.tmStruckOut = lf.lfStrikeOut;
  }

  static QFont MakeFont(const LOGFONT& lf) {
    QFont f = QGuiApplication::font();
    // An empty face name keeps the family of the application's font.
    if (lf.lfFaceName[0]) f.setFamilies({QString::fromUtf8(lf.lfFaceName)});
    // The sign of the height makes no difference here: -12 and 12 both give 12 pixels, and 0 gives
    // 13.
    int pixels = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight > 0 ? lf.lfHeight : 13);
    f.setPixelSize(std::clamp(pixels, 1, kLargestPixelSize));
    f.setWeight(
        static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight ? lf.lfWeight : 400, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
  }

  int Width(std::string_view utf8) {
    auto found = widths.find(std::string(utf8));
    if (found != widths.end()) return found->second;
    int width = metrics.horizontalAdvance(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    // A full cache is emptied as a whole, which bounds memory without tracking use; the texts are
    // then simply measured again.
    if (widths.size() >= kMaxCachedWidths) widths.clear();
    widths.emplace(std::string(utf8), width);
    return width;
  }

  ABC Widths(char32_t ch) {
    auto found = characters.find(ch);
    if (found != characters.end()) return found->second;
    QString text = QString::fromUcs4(&ch, 1);
    int advance = metrics.horizontalAdvance(text);
    ABC abc{0, static_cast<UINT>(std::max(advance, 0)), 0};
    // The bearing calls take one UTF-16 unit. A character above U+FFFF needs two, so it keeps A
    // and C at 0 and B as its whole advance. Otherwise, with advance 10, left bearing 1 and right
    // bearing -2, B is 11 and the three add up to 10 again.
    if (text.size() == 1) {
      abc.abcA = metrics.leftBearing(text[0]);
      abc.abcC = metrics.rightBearing(text[0]);
      abc.abcB = static_cast<UINT>(std::max(advance - abc.abcA - abc.abcC, 0));
    }
    if (characters.size() >= kMaxCachedWidths) characters.clear();
    characters.emplace(ch, abc);
    return abc;
  }

  static constexpr size_t kMaxCachedWidths = 1 << 16;
  QFont font;
  QFontMetrics metrics;
  TEXTMETRIC textMetric{};
  std::unordered_map<std::string, int> widths;
  std::unordered_map<char32_t, ABC> characters;
};

// Fonts by their LOGFONT bytes, per thread (devices live on their thread). Most calls ask for
// the font of the call before.
QtFont& FontFor(const LOGFONT& lf) {
  thread_local std::unordered_map<std::string, std::unique_ptr<QtFont>> fonts;
  thread_local LOGFONT lastFont{};
  thread_local QtFont* last = nullptr;
  // The comparison covers the whole face name array, so descriptions that differ only in bytes
  // after the NUL count as different fonts.
  if (last && std::memcmp(&lf, &lastFont, sizeof lf) == 0) return *last;
  std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
  auto found = fonts.find(key);
  if (found == fonts.end()) {
    // Clearing destroys the font behind `last` too, which is why `last` is set again below. A
    // reference from an earlier call may dangle after this, so callers use theirs before asking
    // for another font.
    if (fonts.size() >= 256) fonts.clear();
    found = fonts.emplace(key, std::make_unique<QtFont>(lf)).first;
  }
  lastFont = lf;
  last = found->second.get();
  return *last;
}

class PainterDC : public DeviceContext {
 public:
  explicit PainterDC(QPainter* painter) : painter_(painter) {
    painter_->save();
    // Taken before the device sets a clip of its own, and rounded outwards to whole pixels.
    if (painter_->hasClipping()) paintArea_ = painter_->clipBoundingRect().toAlignedRect();
  }
  ~PainterDC() override { painter_->restore(); }

  DeviceFacts Facts() const override {
    DeviceFacts facts;
    QPaintDevice* device = painter_->device();
    if (!device) return facts;
    int type = device->devType();
    facts.technology = type == QInternal::Printer ? DT_RASPRINTER : DT_RASDISPLAY;
    facts.horzRes = device->width();
    facts.vertRes = device->height();
    facts.logPixelsX = device->logicalDpiX();
    facts.logPixelsY = device->logicalDpiY();
    facts.bitsPixel = device->depth();
    return facts;
  }

  RECT DeviceBounds() const override {
    RECT bounds = DeviceContext::DeviceBounds();
    if (paintArea_) {
      // QRect::right() is the last column inside, one less than RECT's right: left 10 and width 20
      // give 29, so 1 is added to reach 30.
      RECT area{paintArea_->left(), paintArea_->top(), paintArea_->right() + 1,
                paintArea_->bottom() + 1};
      IntersectRect(&bounds, &bounds, &area);
    }
    return bounds;
  }

  TEXTMETRIC MeasureFont(const LOGFONT& font) override { return FontFor(font).textMetric; }

  int MeasureText(const LOGFONT& font, std::string_view utf8) override {
    return FontFor(font).Width(utf8);
  }

  ABC MeasureChar(const LOGFONT& font, char32_t ch) override { return FontFor(font).Widths(ch); }

  void PaintText(POINT at, std::string_view utf8, const LOGFONT& font, COLORREF color,
                 const RECT* background, COLORREF backgroundColor) override {
    QtFont& f = FontFor(font);
    // The fill has to come before the text, or it would cover it.
    if (background) painter_->fillRect(ToQRect(*background), ToQColor(backgroundColor));
    painter_->setFont(f.font);
    painter_->setPen(ToQColor(color));
    // Qt places text by its baseline, while `at` is the cell's top: top 20 with ascent 11 draws at
    // 31.
    painter_->drawText(QPoint(at.x, at.y + f.textMetric.tmAscent),
                       QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  }

  void PaintRect(const RECT& rect, COLORREF color) override {
    if (!IsRectEmpty(&rect)) painter_->fillRect(ToQRect(rect), ToQColor(color));
  }

  void PaintLine(POINT from, POINT to, COLORREF color, int width) override {
    // Without this a line of no length would still mark a pixel, since the step leaves equal
    // coordinates alone.
    if (from.x == to.x && from.y == to.y) return;
    // The end point is not drawn: step back one pixel towards the start.
    auto step = [](LONG a, LONG b) { return b > a ? b - 1 : (b < a ? b + 1 : b); };
    QPen pen(ToQColor(color));
    pen.setWidth(std::max(width, 1));
    // Qt's default square cap would lengthen a wide line by half its width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    painter_->setPen(pen);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->drawLine(QPoint(from.x, from.y), QPoint(step(from.x, to.x), step(from.y, to.y)));
  }

  // Going back to the saved state drops the previous clip, and saving again keeps one state for
  // the next change or the destructor to restore. Intersecting keeps drawing inside the clip the
  // painter came with. The restore also resets pen and font, so the paint methods set what they
  // need on every call.
  void ClipChanged() override {
    painter_->restore();
    painter_->save();
    if (Clip()) {
      QRegion region;
      for (const RECT& r : Clip()->rects) region += ToQRect(r);
      painter_->setClipRegion(region, Qt::IntersectClip);
    }
  }

 private:
  QPainter* painter_;
  std::optional<QRect> paintArea_;
};

// The pixel a display context draws into; a base of DisplayDC made before its PainterDC.
struct DisplaySurface {
  // The painter is declared after the image it draws on, so it ends first. As the first base, this
  // also outlives PainterDC, whose destructor still restores the painter.
  DisplaySurface() : image(1, 1, QImage::Format_ARGB32_Premultiplied), painter(&image) {}
  QImage image;
  QPainter painter;
};

// The screen's information context: measures like the screen, draws into a pixel of its own.
class DisplayDC final : private DisplaySurface, public PainterDC {
 public:
  DisplayDC() : PainterDC(&painter) {}

  // Overridden because the paint device is the one-pixel image, whose size and resolution say
  // nothing about the screen. Without a primary screen the defaults stay.
  DeviceFacts Facts() const override {
    DeviceFacts facts;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      facts.horzRes = screen->geometry().width();
      facts.vertRes = screen->geometry().height();
      facts.logPixelsX = static_cast<int>(screen->logicalDotsPerInchX());
      facts.logPixelsY = static_cast<int>(screen->logicalDotsPerInchY());
      facts.bitsPixel = screen->depth();
    }
    return facts;
  }
};

}  // namespace

HDC CreatePainterDC(QPainter* painter) {
  if (!painter || !painter->isActive()) return nullptr;
  return new PainterDC(painter);
}

HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  if (!driver || std::strcmp(driver, "DISPLAY") != 0) return nullptr;
  // A plain QCoreApplication is refused as well as none, because fonts and screens need the GUI
  // application.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return new DisplayDC;
}
