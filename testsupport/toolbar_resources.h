// Toolbar resources of the tests that show a flat toolbar: toolbar 2008 with its normal bitmap
// 2008 and hot bitmap 2009 (three 16 by 15 pictures of our own on magenta: a blue square, a red
// triangle, a green bar) and the string table of its commands. Include it in one file of a test
// program and call RegisterToolbarTestResources() before making the toolbar.
#pragma once

#include "platform/ui/resources.h"

namespace tamsel::testing {

inline constexpr UINT kTestToolbar = 2008;
inline constexpr UINT kTestHotBitmap = 2009;
inline constexpr UINT kPrintCommand = 32785;
inline constexpr UINT kSourceCommand = 32786;
inline constexpr UINT kClipCommand = 32787;
inline constexpr COLORREF kMagenta = RGB(0xFF, 0x00, 0xFF);

inline const char* const kToolbarNormalStrip[] = {
    "48 15 4 1",
    "m c #FF00FF",
    "b c #2040C0",
    "r c #C02020",
    "g c #20A040",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmrmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmbbbbbbbbbbmmmmmmmmmmmrmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmbbbbbbbbbbmmmmmmmmmmrrrmmmmmmmmmmmmmmmmmmmmmm",
    "mmmbbbbbbbbbbmmmmmmmmmmrrrmmmmmmmmmmmmmmmmmmmmmm",
    "mmmbbbbbbbbbbmmmmmmmmmrrrrrmmmmmmmggggggggggggmm",
    "mmmbbbbbbbbbbmmmmmmmmmrrrrrmmmmmmmggggggggggggmm",
    "mmmbbbbbbbbbbmmmmmmmmrrrrrrrmmmmmmggggggggggggmm",
    "mmmbbbbbbbbbbmmmmmmmmrrrrrrrmmmmmmmmmmmmmmmmmmmm",
    "mmmbbbbbbbbbbmmmmmmmrrrrrrrrrmmmmmmmmmmmmmmmmmmm",
    "mmmbbbbbbbbbbmmmmmmmrrrrrrrrrmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmrrrrrrrrrrrmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
};

inline const char* const kToolbarHotStrip[] = {
    "48 15 4 1",
    "m c #FF00FF",
    "b c #4060FF",
    "r c #FF4040",
    "g c #40E060",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmrmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmbbbbbbbbbbmmmmmmmmmmmrmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmbbbbbbbbbbmmmmmmmmmmrrrmmmmmmmmmmmmmmmmmmmmmm",
    "mmmbbbbbbbbbbmmmmmmmmmmrrrmmmmmmmmmmmmmmmmmmmmmm",
    "mmmbbbbbbbbbbmmmmmmmmmrrrrrmmmmmmmggggggggggggmm",
    "mmmbbbbbbbbbbmmmmmmmmmrrrrrmmmmmmmggggggggggggmm",
    "mmmbbbbbbbbbbmmmmmmmmrrrrrrrmmmmmmggggggggggggmm",
    "mmmbbbbbbbbbbmmmmmmmmrrrrrrrmmmmmmmmmmmmmmmmmmmm",
    "mmmbbbbbbbbbbmmmmmmmrrrrrrrrrmmmmmmmmmmmmmmmmmmm",
    "mmmbbbbbbbbbbmmmmmmmrrrrrrrrrmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmrrrrrrrrrrrmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
};

// Registers the resources for the module of the caller (the test program).
inline void RegisterToolbarTestResources() {
  ResourceTable& r = ModuleResources(ThisModule());
  r.Toolbar(kTestToolbar, 16, 15, {kPrintCommand, 0, kSourceCommand, kClipCommand});
  r.Bitmap(kTestToolbar, ImageSource::FromXpm(kToolbarNormalStrip));
  r.Bitmap(kTestHotBitmap, ImageSource::FromXpm(kToolbarHotStrip));
  r.String(kPrintCommand, "print\nPrint the current page.");
  r.String(kSourceCommand, "source");
  r.String(kClipCommand, "clip\nCapture the selected portion (or the whole) as a new clipping.");
}

}  // namespace tamsel::testing
