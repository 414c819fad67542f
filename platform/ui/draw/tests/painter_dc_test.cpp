// The device over QPainter: what it draws lands in the pixels, clipped and moved by the
// viewport origin; the screen's information context measures real fonts.
#include "platform/ui/draw/painter_dc.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>

namespace {

// Fields not set here stay zero. A negative lfHeight asks for the character height in pixels, not
// the cell height, so -24 means letters of 24 pixels.
LOGFONT Font(LONG height) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  return lf;
}

// QRect's bottom() and right() are inclusive, hence the <=: QRect(100, 10, 60, 30) scans x 100 to
// 159 and y 10 to 39. The match is exact, so a blended edge pixel of a glyph does not count.
bool HasColourIn(const QImage& image, QRect area, QColor colour) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

TEST(PainterDcTest, DrawsTextRectanglesAndLinesIntoTheImage) {
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read below.
    QPainter painter(&image);
    HDC dc = CreatePainterDC(&painter);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 200);
    RECT r{0, 0, 10, 10};
    FillSolidRect(dc, &r, RGB(255, 0, 0));
    // The origin moves after the rectangle is filled, so the rectangle stays at 0 to 9 while the
    // text and the line are shifted by 100.
    SetViewportOrgEx(dc, 100, 0, nullptr);
    LOGFONT lf = Font(-24);
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 255));
    TextOut(dc, 0, 10, "Wx", 2);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 128, 0));
    SelectObject(dc, pen);
    // With the origin at 100 the line runs from device x 10 up to 90, so x 50 is on it and x 90 is
    // its end.
    MoveToEx(dc, -90, 80, nullptr);
    LineTo(dc, -10, 80);
    // The stock objects take the place of the font and pen, so neither is selected when it is
    // deleted.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(font);
    DeleteObject(pen);
    DeleteDC(dc);
  }
  EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_TRUE(HasColourIn(image, QRect(100, 10, 60, 30), QColor(0, 0, 255)));
  EXPECT_FALSE(HasColourIn(image, QRect(0, 10, 99, 30), QColor(0, 0, 255)));
  EXPECT_EQ(image.pixelColor(50, 80), QColor(0, 128, 0));
  EXPECT_EQ(image.pixelColor(90, 80), QColor(255, 255, 255));  // the end point is not drawn
}

TEST(PainterDcTest, ClippingKeepsDrawingInside) {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    HDC dc = CreatePainterDC(&painter);
    // The right edge is exclusive: x 10 is painted black and x 70 keeps the white ground.
    IntersectClipRect(dc, 0, 0, 50, 100);
    RECT box{};
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 50);
    RECT all{0, 0, 100, 100};
    FillSolidRect(dc, &all, RGB(0, 0, 0));
    DeleteDC(dc);
  }
  EXPECT_EQ(image.pixelColor(10, 10), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(70, 10), QColor(255, 255, 255));
}

TEST(PainterDcTest, DisplayContextMeasuresRealFonts) {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_GT(GetDeviceCaps(dc, LOGPIXELSY), 0);
  LOGFONT lf = Font(-20);
  HFONT font = CreateFontIndirect(&lf);
  SelectObject(dc, font);
  SIZE one{}, three{};
  // One character of two bytes against three in six bytes; the tolerance of 2 leaves room for
  // rounding of the advances.
  GetTextExtentPoint32(dc, "\xC3\xA9", 2, &one);
  GetTextExtentPoint32(dc, "\xC3\xA9\xC3\xA9\xC3\xA9", 6, &three);
  EXPECT_GT(one.cx, 0);
  EXPECT_NEAR(three.cx, 3 * one.cx, 2);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  EXPECT_GT(tm.tmAscent, tm.tmDescent);
  EXPECT_EQ(CreateDC("PRINTER", nullptr, nullptr, nullptr), nullptr);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  DeleteDC(dc);
}

}  // namespace
