/*
 * Builds the editor's form template and fills the module's resource table with the toolbar's
 * layout, its two sets of pictures and the command strings. The table is filled once, on the first
 * call of DescriptorModule, so that call must come before a toolbar is made from these ids.
 */
#include "descriptor/Descriptor/DescriptorResources.h"

#include "descriptor/Descriptor/DescriptorIds.h"
#include "platform/ui/controls.h"

namespace descriptor {

namespace {

// 12 x 12 pictures on magenta: commit (a tick), revert (an arrow turning back); the hot set draws
// the same pixels in brighter colours.
#define EDITOR_TOOLBAR_PIXELS \
  "mmmmmmmmmmmmmmmmmmmmmmmm",\
  "mmmmmmmmmmgmmmmmrmmmmmmm",\
  "mmmmmmmmmggmmmmrrmmmmmmm",\
  "mmmmmmmmgggmmmrrrrrrrmmm",\
  "mmmmmmmgggmmmrrrrrrrrrmm",\
  "mgmmmmgggmmmmmrrmmmmrrrm",\
  "mggmmgggmmmmmmmrmmmmmrrm",\
  "mgggggggmmmmmmmmmmmmmrrm",\
  "mmgggggmmmmmmmmmmmmmrrrm",\
  "mmmgggmmmmmmmmrrrrrrrrmm",\
  "mmmmgmmmmmmmmmrrrrrrrmmm",\
  "mmmmmmmmmmmmmmmmmmmmmmmm"

// The header reads 24 wide, 12 high, 3 colours, 1 character a pixel: two 12 x 12 pictures side by
// side.
const char* const kToolbarXpm[] = {"24 12 3 1", "m c #FF00FF", "g c #208030", "r c #B02020",
                                   EDITOR_TOOLBAR_PIXELS};
const char* const kToolbarHotXpm[] = {"24 12 3 1", "m c #FF00FF", "g c #30C050", "r c #F03030",
                                      EDITOR_TOOLBAR_PIXELS};

}  // namespace

const DialogTemplate& EditorFormTemplate() {
  // Both edits end at the same right edge: 47 + 218 = 265 and 16 + 249 = 265, within the form's
  // width of 270.
  static const DialogTemplate form{
      "",
      270,
      68,
      {{DialogItem::Static, kNameLabel, "Name:", 16, 3, 22, 8},
       {DialogItem::Edit, kNameEdit, "", 47, 2, 218, 12, ES_AUTOHSCROLL},
       {DialogItem::Static, kDescriptionLabel, "Description:", 16, 16, 41, 8},
       {DialogItem::Edit, kDescriptionEdit, "", 16, 24, 249, 40,
        ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL}},
      WS_CHILD,
      10};
  return form;
}

HINSTANCE DescriptorModule() {
  static const HINSTANCE module = [] {
    ResourceTable& r = ModuleResources(ThisModule());
    // The commands stand in the order of the pictures, commit left and revert right; the two
    // orders must change together.
    r.Toolbar(kToolbar, 12, 12, {kCommitCommand, kRevertCommand});
    r.Bitmap(kToolbar, ImageSource::FromXpm(kToolbarXpm));
    r.Bitmap(kToolbarHot, ImageSource::FromXpm(kToolbarHotXpm));
    r.String(kCommitCommand, "commit\nCommit changes made to the name and description.");
    r.String(kRevertCommand, "revert\nDiscard any changes made to the name and description.");
    return ThisModule();
  }();
  return module;
}

}  // namespace descriptor
