// The MarkupKnob library's resources: its context menu, strings and about box.
#pragma once

#include "platform/ui/dialog_template.h"

// Menu 201 with its one command, "Copy contents".
constexpr UINT kCopyMenu = 201;
constexpr UINT kCopyContentsCommand = 32768;
// What is shown in place of content the formatter cannot read.
constexpr UINT kUnparseableString = 102;

// Dialog 1, "About MarkupKnob Control".
const DialogTemplate& KnobAboutDialog();
