/*
 * Has the steward component destroy the user's database, or shows a notice when there is none to
 * destroy. RunWipeLauncher checks the database record and the database first, and creates the
 * steward after both checks have passed. The notice is a dialog template built in code, whose two
 * texts are HTML buttons with their state encoded by TextKnob.
 */
#include "Tools/WipeLauncher/WipeLaunch.h"

#include "Common/COM/Face.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Tools/shared/StewardAccess.h"
#include "htmlkit/MarkupKnob/KnobState.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "platform/ui/dialog.h"

namespace {

constexpr char kNoAdministration[] =
    "Couldn't contact the database administration tool.\nPlease repair the installation with the "
    "Setup program.";

// An HTML button's stored properties: text only, no border, as tall as its text.
std::string TextKnob(const std::string& html) {
  MarkupKnobState state;
  state.enabled = TRUE;
  state.buttonType = kKnobNone;
  state.borderStyle = kKnobBorderNone;
  state.checked = FALSE;
  state.colorType = kKnobColorStandard;
  state.sizeConstraint = kKnobFitToText;
  state.content = html;
  return EncodeKnobState(state);
}

}  // namespace

const DialogTemplate& DestructionNotNeededTemplate() {
  // Built on the first call and kept until the program ends, so the address that RunWipeLauncher
  // hands to Dialog stays valid while the dialog runs.
  static const DialogTemplate dialog{
      "Destruction is not needed",
      186,
      95,
      {{DialogItem::Embedded, IDC_NO_DATABASE_TITLE, "", 7, 7, 172, 12, 0, CLSID_MarkupKnob,
        TextKnob("<style> p {font: 8pt bold \"Verdana\"} </style><p>No database currently "
                 "exists</p>")},
       {DialogItem::Embedded, IDC_NO_DATABASE_TEXT, "", 7, 24, 172, 40, 0, CLSID_MarkupKnob,
        TextKnob("<style> p {font: 8pt \"Verdana\"} </style><p>There is no database listed for "
                 "you;  no database files should exist any more.</p>")},
       {DialogItem::DefPushButton, IDOK, "OK", 68, 74, 50, 14}}};
  return dialog;
}

void RunWipeLauncher() {
  // Either check failing is enough for the notice, and the run then ends without creating the
  // steward.
  if (!PrimaryDBRegExists() || !PrimaryDBExists()) {
    Dialog dialog(&DestructionNotNeededTemplate());
    dialog.DoModal(nullptr);
    return;
  }
  Face<IStoreSteward> steward = CreateStoreSteward();
  if (steward.IsEmpty()) {
    MessageBox(nullptr, kNoAdministration, "WipeLauncher", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const HRESULT hr = steward->Destroy();
  if (FAILED(hr)) REPORT_HRESULT(hr);
}
