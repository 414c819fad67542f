// The ids of the tree pane's page commands (its tool bar's buttons), and of the resources and
// components they use.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/types.h"

namespace PageCommandIds {

constexpr UINT kPrint = 32785;
constexpr UINT kSource = 32786;
constexpr UINT kCapture = 32787;
constexpr UINT kDelete = 32788;
constexpr UINT kCrop = 32789;
constexpr UINT kHighlight = 32790;
constexpr UINT kStrike = 32791;
constexpr UINT kHelp = 32792;
constexpr UINT kSearch = 32793;
constexpr UINT kStop = 32794;
constexpr UINT kRevert = 32795;
constexpr UINT kConvert = 32796;
constexpr UINT kExplore = 32797;
constexpr UINT kEditMode = 32798;
constexpr UINT kFirst = kPrint;
constexpr UINT kLast = kEditMode;

// The tool bar resource and its normal bitmap, the hot bitmap; magenta is transparent.
constexpr UINT kToolbarResource = 2008;
constexpr UINT kHotBitmap = 2009;
constexpr DWORD kMaskColour = 0xFF00FF;

// The about box's "View Manual" answer.
constexpr INT_PTR kViewManual = 52;

// The background that highlighting gives the selection: light yellow, RGB(0xFF, 0xFF, 0x99).
constexpr LONG kHighlightColour = 0x0099FFFF;

// The search tool, the object whose description web is the manual, and the interface through
// which a launched component takes its host identity and object.
inline constexpr GUID ComponentID_Search = MakeGuid("{6A6AB960-72A0-11D4-9EF4-00C0F01C8614}");
inline constexpr GUID ManualOwnerID = MakeGuid("{B17E81E0-82B0-11D4-BDA4-00C0F01CA6A0}");

}  // namespace PageCommandIds

// Defined beside the browser's tool bar resources, which are registered when the program starts;
// the browser calls it so that it links them in (the explorer bar, whose tool bar is its own, does
// not).
bool PageCommandResourcesLinked();
