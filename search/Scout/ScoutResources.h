// The templates and texts of the search control: the search dialog (201) and the property page
// (200).
#pragma once

#include "platform/ui/dialog_template.h"

namespace scout {

const DialogTemplate& SearchDialogTemplate();
const DialogTemplate& PropPageTemplate();

// Texts the dialog shows.
inline constexpr char kStartText[] = "Start Search";
inline constexpr char kStopText[] = "Stop Search";
inline constexpr char kStoppingText[] = "Stopping..";
inline constexpr char kSaveNamePrefix[] = "Search results for: ";
inline constexpr char kTemporaryNameFormat[] = "Temporary search resuls for: %s";
inline constexpr char kNoSaveName[] = "Please supply a category name to save them to";
inline constexpr char kSaved[] =
    "Save successful. You will find the new category under Saved Searches.";
inline constexpr char kSaveFailed[] =
    "Saving the results failed: the new category under Saved Searches may hold only some of them.";
inline constexpr char kBoxCaption[] = "Search";

}  // namespace scout
