/*
 * Registers the library's strings, context menu and three dialogs in its resource table and hands
 * the dialogs out by reference. The page dialogs are built by functions whose control ids come
 * from the header, so the page code and the templates agree on them.
 */
#include "htmlkit/MarkupKnob/KnobResources.h"

#include "platform/base/messagebox.h"
#include "platform/ui/controls.h"
#include "platform/ui/resources.h"

namespace {

// Dialog ids have their own numbering: 100 and 103 name dialogs here, while the strings use 100 to
// 102 for other things.
constexpr UINT kAboutDialog = 1;
constexpr UINT kContentPage = 103;
constexpr UINT kAttributesPage = 100;

// The four type buttons have consecutive ids from kTypeNone, so Check is 200 + 2 = 202. WS_GROUP
// on the first button opens the group and WS_GROUP on the label after Push closes it, which keeps
// the choice exclusive among these four.
DialogTemplate ContentPage() {
  using I = DialogItem;
  return DialogTemplate{
      "Content",
      250,
      150,
      {{I::GroupBox, -1, "Button type", 7, 7, 236, 28},
       {I::RadioButton, kTypeNone, "None", 14, 18, 45, 10, WS_GROUP | WS_TABSTOP},
       {I::RadioButton, kTypeNone + 1, "Radio", 64, 18, 45, 10},
       {I::RadioButton, kTypeNone + 2, "Check", 114, 18, 45, 10},
       {I::RadioButton, kTypePush, "Push", 164, 18, 45, 10},
       {I::Static, -1, "Content:", 7, 42, 60, 8, WS_GROUP},
       {I::Edit, kContentEdit, "", 7, 52, 236, 91, ES_MULTILINE | ES_WANTRETURN}}};
}

DialogTemplate AttributesPage() {
  using I = DialogItem;
  // Given to the first radio button of a group: WS_GROUP starts the group, and WS_TABSTOP lets Tab
  // reach it. Border, colour and size are three separate choices, so each needs its own start.
  const DWORD first = WS_GROUP | WS_TABSTOP;
  return DialogTemplate{
      "Border Style",
      250,
      150,
      {{I::GroupBox, -1, "Border style", 7, 7, 76, 80},
       {I::RadioButton, kBorderNone, "None", 14, 19, 62, 10, first},
       {I::RadioButton, kBorderNone + 1, "Raised", 14, 31, 62, 10},
       {I::RadioButton, kBorderNone + 2, "Sunken", 14, 43, 62, 10},
       {I::RadioButton, kBorderNone + 3, "Etched", 14, 55, 62, 10},
       {I::RadioButton, kBorderBump, "Bump", 14, 67, 62, 10},
       {I::GroupBox, -1, "Background color", 89, 7, 154, 80, WS_GROUP},
       {I::RadioButton, kColorStandard, "Standard", 96, 19, 90, 10, first},
       {I::RadioButton, kColorStandard + 1, "Lighter than face", 96, 31, 90, 10},
       {I::RadioButton, kColorStatic, "Static:", 96, 43, 40, 10},
       {I::PushButton, kPickColor, "pick color", 140, 41, 50, 14, WS_GROUP},
       {I::GroupBox, -1, "Size", 7, 92, 236, 52, WS_GROUP},
       {I::RadioButton, kSizeFree, "Don't constrain size", 14, 104, 220, 10, first},
       {I::RadioButton, kSizeFree + 1, "Auto-constrain size to text", 14, 116, 220, 10},
       {I::RadioButton, kSizeKeepLayout, "Constrain size to current layout", 14, 128, 220, 10}}};
}

}  // namespace

TAMSEL_RESOURCES([](ResourceTable& r) {
  r.String(kControlNameString, "MarkupKnob Control");
  r.String(kAttributesPageNameString, "MarkupKnob Property Page");
  r.String(kContentPageNameString, "MarkupKnob Property content page");
  r.String(kAttributesPageTitleString, "Border Style");
  r.String(kContentPageTitleString, "Content");
  // This is HTML itself because MarkupKnobCtrl::Reformat feeds it to the same formatter that
  // refused the content.
  r.String(kUnparseableString, "<style> p {font: 8pt \"System\"} </style><p>Unparseable</p>");
  // The outer entry is only a holder: the control shows the popup at position 0, so "Context" must
  // stay first.
  r.Menu(kCopyMenu, {{"Context", 0, MF_POPUP, {{"Copy contents", kCopyContentsCommand}}}});
  r.Dialog(
      kAboutDialog,
      DialogTemplate{"About MarkupKnob Control",
                     180,
                     60,
                     {{DialogItem::Static, -1, "MarkupKnob Control, Version 1.0", 12, 12, 150, 10},
                      {DialogItem::DefPushButton, IDOK, "OK", 65, 36, 50, 14}}});
  r.Dialog(kContentPage, ContentPage());
  r.Dialog(kAttributesPage, AttributesPage());
});

// The result is dereferenced unchecked, so the id must be one registered in the table above.
const DialogTemplate& KnobAboutDialog() { return *FindDialogTemplate(ThisModule(), kAboutDialog); }
const DialogTemplate& KnobContentPageDialog() {
  return *FindDialogTemplate(ThisModule(), kContentPage);
}
const DialogTemplate& KnobAttributesPageDialog() {
  return *FindDialogTemplate(ThisModule(), kAttributesPage);
}
