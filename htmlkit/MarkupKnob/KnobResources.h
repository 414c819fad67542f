// The MarkupKnob library's resources: its context menu, strings, about box and the dialogs of its
// two property pages.
#pragma once

#include "platform/ui/dialog_template.h"

// Menu 201 with its one command, "Copy contents".
constexpr UINT kCopyMenu = 201;
constexpr UINT kCopyContentsCommand = 32768;
// What is shown in place of content the formatter cannot read.
constexpr UINT kUnparseableString = 102;
// The registration names of the control and its pages.
constexpr UINT kControlNameString = 1;
constexpr UINT kAttributesPageNameString = 2;
constexpr UINT kContentPageNameString = 3;

// Dialog 1, "About MarkupKnob Control".
const DialogTemplate& KnobAboutDialog();

// Dialog 103, the content page (string 101, "Content"): the button type and the HTML.
constexpr UINT kContentPageTitleString = 101;
constexpr int kTypeNone = 200;  // radio buttons "None", "Radio", "Check", "Push": 200 to 203
constexpr int kTypePush = 203;
constexpr int kContentEdit = 204;
const DialogTemplate& KnobContentPageDialog();

// Dialog 100, the attributes page (string 100, "Border Style"): border, background and size.
constexpr UINT kAttributesPageTitleString = 100;
constexpr int kBorderNone = 210;  // "None", "Raised", "Sunken", "Etched", "Bump": 210 to 214
constexpr int kBorderBump = 214;
constexpr int kColorStandard = 220;  // "Standard", "Lighter than face", "Static:": 220 to 222
constexpr int kColorStatic = 222;
constexpr int kPickColor = 223;
constexpr int kSizeFree = 230;  // "Don't constrain size" ... "Constrain size to current layout"
constexpr int kSizeKeepLayout = 232;
// The preview of the border and colour, and where it lies on the page (dialog units).
constexpr int kPreview = 208;
constexpr RECT kPreviewPlace{96, 60, 236, 80};
const DialogTemplate& KnobAttributesPageDialog();
