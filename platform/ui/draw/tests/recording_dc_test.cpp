// The device state, objects, regions and the recording device's fixed metrics.
#include "platform/ui/draw/recording_dc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Lets the smart pointer release the device even when a failed ASSERT leaves the test early.
struct DcDeleter {
  void operator()(DeviceContext* dc) const { DeleteDC(dc); }
};
using Dc = std::unique_ptr<DeviceContext, DcDeleter>;

LOGFONT Font(LONG height, LONG weight = FW_NORMAL, BYTE italic = 0) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  std::strcpy(lf.lfFaceName, "Verdana");
  return lf;
}

TEST(RecordingDcTest, MeasuresWithFixedMetricsByCharacterNotByte) {
  Dc dc(CreateRecordingDC());
  // The widths expected below follow from the height of 20: a letter takes half of it (10), a
  // blank a quarter (5) and a wide character all of it (20).
  LOGFONT lf = Font(-20);
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc.get(), font);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32(dc.get(), "abc d", 5, &size));
  // Four letters at 10 and one blank at 5 make 45.
  EXPECT_EQ(size.cx, 4 * 10 + 5);
  EXPECT_EQ(size.cy, 20);
  // Two-byte and three-byte characters are one character each.
  const char* accented = "\xC3\xA9t\xC3\xA9";  // été
  // The length passed is 5 bytes, but the width is that of 3 characters.
  ASSERT_TRUE(
      GetTextExtentPoint32(dc.get(), accented, static_cast<int>(std::strlen(accented)), &size));
  EXPECT_EQ(size.cx, 3 * 10);
  const char* wide = "\xE6\x97\xA5";  // a wide-script character
  ASSERT_TRUE(GetTextExtentPoint32(dc.get(), wide, 3, &size));
  EXPECT_EQ(size.cx, 20);

  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc.get(), &tm));
  // Ascent and descent add up to the font height: 16 + 4 = 20.
  EXPECT_EQ(tm.tmAscent, 16);
  EXPECT_EQ(tm.tmDescent, 4);
  INT blank = 0;
  ASSERT_TRUE(GetCharWidth(dc.get(), ' ', ' ', &blank));
  EXPECT_EQ(blank, 5);
  // The earlier font goes back in first, so that the new one is no longer selected when it is
  // deleted.
  SelectObject(dc.get(), old);
  DeleteObject(font);
}

TEST(RecordingDcTest, BoldWidensAndItalicOverhangs) {
  Dc dc(CreateRecordingDC());
  LOGFONT bold = Font(-16, FW_BOLD), italic = Font(-16, FW_NORMAL, 1);
  HFONT boldFont = CreateFontIndirect(&bold), italicFont = CreateFontIndirect(&italic);
  SelectObject(dc.get(), boldFont);
  SIZE size{};
  GetTextExtentPoint32(dc.get(), "ab", 2, &size);
  // A letter at height 16 is 8 wide and bold adds one pixel, so two letters take 18.
  EXPECT_EQ(size.cx, 2 * 9);
  SelectObject(dc.get(), italicFont);
  ABC abc[2]{};
  // The range includes both ends, so two entries are filled: the blank and '!'. The negative abcC
  // of '!' says that the slanted glyph reaches 2 pixels past its advance, while the advance A + B
  // + C stays 8.
  ASSERT_TRUE(GetCharABCWidths(dc.get(), ' ', '!', abc));
  EXPECT_EQ(abc[0].abcC, 0);
  EXPECT_EQ(abc[1].abcC, -2);
  EXPECT_EQ(abc[1].abcA + static_cast<int>(abc[1].abcB) + abc[1].abcC, 8);
  SelectObject(dc.get(), GetStockObject(SYSTEM_FONT));
  DeleteObject(boldFont);
  DeleteObject(italicFont);
}

TEST(RecordingDcTest, PointFontsFollowTheDeviceResolution) {
  // The height is in tenths of a point: 110 is 11 pt, which is 11 * 96 / 72 = 14.67 pixels on the
  // screen and 11 * 600 / 72 = 91.67 on the printer, both cut to whole pixels.
  LOGFONT tenths = Font(110);
  Dc screen(CreateRecordingDC());
  Dc printer(CreateRecordingDC({DT_RASPRINTER, 5100, 6600, 600, 600}));
  HFONT onScreen = CreatePointFontIndirect(&tenths, screen.get());
  HFONT onPrinter = CreatePointFontIndirect(&tenths, printer.get());
  EXPECT_EQ(onScreen->logFont.lfHeight, -14);  // 11 pt at 96 dpi, truncated
  EXPECT_EQ(onPrinter->logFont.lfHeight, -91);
  EXPECT_EQ(GetDeviceCaps(printer.get(), TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(printer.get(), LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(screen.get(), HORZRES), 800);
  DeleteObject(onScreen);
  DeleteObject(onPrinter);
}

TEST(RecordingDcTest, RecordsTextShapesAndLinesInDeviceCoordinates) {
  Dc dc(CreateRecordingDC());
  RecordingDC* rec = AsRecordingDC(dc.get());
  ASSERT_NE(rec, nullptr);
  SetViewportOrgEx(dc.get(), 10, 20, nullptr);
  SetTextColor(dc.get(), RGB(1, 2, 3));
  SetBkColor(dc.get(), RGB(9, 9, 9));
  // This text is drawn before the mode becomes TRANSPARENT, so it is recorded as opaque, with its
  // background colour and box. The origin (10, 20) turns its position (1, 2) into (11, 22).
  ExtTextOut(dc.get(), 1, 2, 0, nullptr, "hi", 2, nullptr);
  SetBkMode(dc.get(), TRANSPARENT);
  TextOut(dc.get(), 0, 0, "x", 1);
  RECT r{0, 0, 4, 4};
  FillSolidRect(dc.get(), &r, RGB(255, 0, 0));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  SelectObject(dc.get(), pen);
  DeleteObject(pen);  // still selected: lives on until replaced
  MoveToEx(dc.get(), 0, 5, nullptr);
  LineTo(dc.get(), 8, 5);

  const auto& ops = rec->Ops();
  // Two texts, one rectangle and one line; MoveToEx sets the position without recording an
  // operation.
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[0].kind, RecordedOp::Kind::kText);
  EXPECT_EQ(ops[0].at.x, 11);
  EXPECT_EQ(ops[0].at.y, 22);
  EXPECT_TRUE(ops[0].opaque);
  EXPECT_EQ(ops[0].rect.right - ops[0].rect.left, 2 * 6);  // the system font is 13 pixels
  EXPECT_EQ(ops[0].background, RGB(9, 9, 9));
  EXPECT_EQ(ops[0].color, RGB(1, 2, 3));
  EXPECT_FALSE(ops[1].opaque);
  EXPECT_EQ(ops[2].kind, RecordedOp::Kind::kRect);
  EXPECT_EQ(ops[2].rect.left, 10);
  EXPECT_EQ(ops[3].kind, RecordedOp::Kind::kLine);
  // The pen was deleted before LineTo, yet its colour is still the one recorded.
  EXPECT_EQ(ops[3].color, RGB(0, 0, 255));
  EXPECT_EQ(ops[3].to.x, 18);
  SelectObject(dc.get(), GetStockObject(BLACK_PEN));
}

TEST(RecordingDcTest, ClipsAndRegions) {
  Dc dc(CreateRecordingDC());
  RECT box{};
  EXPECT_EQ(GetClipBox(dc.get(), &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 800);
  SetViewportOrgEx(dc.get(), 5, 5, nullptr);
  EXPECT_EQ(IntersectClipRect(dc.get(), 0, 0, 100, 50), SIMPLEREGION);
  // The clip box comes back in logical coordinates, so its left is 0 despite the origin at 5. The
  // recorded clip is in device coordinates: 100 + 5 = 105.
  GetClipBox(dc.get(), &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 50);
  TextOut(dc.get(), 0, 0, "a", 1);
  EXPECT_TRUE(AsRecordingDC(dc.get())->Ops()[0].clipped);
  EXPECT_EQ(AsRecordingDC(dc.get())->Ops()[0].clip.right, 105);
  // A null region takes the clip away.
  SelectClipRgn(dc.get(), nullptr);

  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(20, 0, 30, 10);
  // The destination may also be a source. The two squares do not touch, so their union is two
  // rectangles and counts as complex.
  EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(a, 25, 5));
  EXPECT_FALSE(PtInRegion(a, 15, 5));
  GetRgnBox(a, &box);
  EXPECT_EQ(box.right, 30);
  // This rectangle lies wholly between the squares, inside the region's box but outside the
  // region.
  RECT gap{11, 0, 19, 10};
  EXPECT_FALSE(RectInRegion(a, &gap));
  HRGN c = CreateRectRgn(5, 5, 25, 6);
  // The strip from x 5 to 25 meets both squares, leaving 5 to 10 and 20 to 25. Combining that with
  // b keeps just 20 to 25, a single rectangle.
  EXPECT_EQ(CombineRgn(c, c, a, RGN_AND), COMPLEXREGION);
  EXPECT_EQ(CombineRgn(c, c, b, RGN_AND), SIMPLEREGION);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(c);
}

TEST(RecordingDcTest, EdgesUseTheSystemColoursAndAdjust) {
  Dc dc(CreateRecordingDC());
  RECT r{0, 0, 20, 10};
  // An etched edge is a sunken outer line around a raised inner one. Four sides each give 8
  // operations, the outer ones first, and each ring takes one pixel per side: (0, 0, 20, 10)
  // becomes (2, 2, 18, 8).
  DrawEdge(dc.get(), &r, EDGE_ETCHED, BF_RECT | BF_ADJUST);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.bottom, 8);
  const auto& ops = AsRecordingDC(dc.get())->Ops();
  ASSERT_EQ(ops.size(), 8u);
  EXPECT_EQ(ops[0].color, GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(ops[4].color, GetSysColor(COLOR_BTNHIGHLIGHT));
}

}  // namespace
