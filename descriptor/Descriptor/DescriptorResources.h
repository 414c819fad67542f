// The Descriptor library's resources: the editor's form (201), its toolbar (205) with the
// pictures of its two commands (205 and the hot ones 206) and their strings, and the texts the
// controls show.
#pragma once

#include "platform/ui/dialog_template.h"
#include "platform/ui/resources.h"

namespace descriptor {

const DialogTemplate& EditorFormTemplate();
// The library's module, its resources added on the first call.
HINSTANCE DescriptorModule();

inline constexpr char kNoContent[] = "No content available";
inline constexpr char kParagraphStart[] = "<style> p {font: 9pt \"Verdana\"} </style><p>";
inline constexpr char kNoFormatter[] =
    "Could not locate the html formatter.  One or morecomponents are not registered correctly.";
inline constexpr char kCannotEdit[] = "Unable to edit at this time.";
inline constexpr char kBindingError[] = "Error binding to Item.";

}  // namespace descriptor
