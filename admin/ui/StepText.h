// The step texts of the administration's wizards: HTML buttons (MarkupKnob) that show text only,
// without button face or border, made by the page template with their first HTML.
#pragma once

#include <string>

#include "platform/ui/dialog_template.h"

// The 9-point paragraph style the step texts use, before a paragraph's text.
inline constexpr char kStepTextStyle[] = "<style> p {font: 9pt \"Verdana\"} </style><p>";

// A template item of a step text with control id `id` at x, y, cx, cy (dialog units), showing
// `html` until the wizard sets its own.
DialogItem StepText(int id, short x, short y, short cx, short cy, const std::string& html = "");
