#include "search/Scout/ScoutResources.h"

#include "platform/ui/controls.h"
#include "search/Scout/ScoutIds.h"

namespace scout {

// The band of options above the result view (110 pixels), the view below; the controls fit the
// control's wished width of 640 pixels at the dialog's font.
const DialogTemplate& SearchDialogTemplate() {
  static const DialogTemplate dialog{
      "",
      406,
      271,
      {{DialogItem::CheckBox, kNamesCheck, "Search object names and descriptions", 7, 5, 138, 10},
       {DialogItem::CheckBox, kCategoryNamesCheck, "Match against category names", 148, 5, 117, 10},
       {DialogItem::CheckBox, kContentCheck, "Search clipping content", 268, 5, 90, 10},
       {DialogItem::Static, -1, "Search For:", 7, 22, 44, 8},
       {DialogItem::Edit, kSearchText, "", 52, 20, 200, 12, ES_AUTOHSCROLL},
       {DialogItem::DefPushButton, kStartButton, "Start Search", 258, 19, 60, 14},
       {DialogItem::Progress, kProgress, "", 322, 21, 35, 10},
       {DialogItem::PushButton, kSaveButton, "Save results as category", 7, 37, 96, 14,
        WS_DISABLED},
       {DialogItem::Edit, kSaveName, "", 108, 38, 144, 12, ES_AUTOHSCROLL | WS_DISABLED}},
      WS_CHILD,
      8};
  return dialog;
}

const DialogTemplate& PropPageTemplate() {
  static const DialogTemplate page{
      "",
      250,
      62,
      {{DialogItem::Static, -1, "The search control has no properties to set.", 7, 25, 236, 8,
        SS_CENTER}},
      WS_CHILD,
      8};
  return page;
}

}  // namespace scout
