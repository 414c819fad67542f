#include "htmlkit/MarkupKnob/KnobResources.h"

#include "platform/base/messagebox.h"
#include "platform/ui/resources.h"

namespace {

constexpr UINT kAboutDialog = 1;

}  // namespace

TAMSEL_RESOURCES([](ResourceTable& r) {
  r.String(1, "MarkupKnob Control");
  r.String(2, "MarkupKnob Property Page");
  r.String(3, "MarkupKnob Property content page");
  r.String(kUnparseableString, "<style> p {font: 8pt \"System\"} </style><p>Unparseable</p>");
  r.Menu(kCopyMenu, {{"Context", 0, MF_POPUP, {{"Copy contents", kCopyContentsCommand}}}});
  r.Dialog(
      kAboutDialog,
      DialogTemplate{"About MarkupKnob Control",
                     180,
                     60,
                     {{DialogItem::Static, -1, "MarkupKnob Control, Version 1.0", 12, 12, 150, 10},
                      {DialogItem::DefPushButton, IDOK, "OK", 65, 36, 50, 14}}});
});

const DialogTemplate& KnobAboutDialog() { return *FindDialogTemplate(ThisModule(), kAboutDialog); }
