/*
 * Carries three radio button choices between the dialog and the selected button controls. Values
 * are read from the first control and remembered, and writing sends each control just the choices
 * that have changed since. The preview follows the dialog's buttons directly, together with a
 * colour that stays in the page and is never written to a control.
 */
#include "htmlkit/MarkupKnob/KnobAttributesPage.h"

#include "Common/UI/RadioGroup.h"
#include "htmlkit/MarkupKnob/KnobResources.h"
#include "platform/ui/choose_color.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"

KnobAttributesPage::KnobAttributesPage()
    : KnobPropertyPage(&KnobAttributesPageDialog(), kAttributesPageTitleString),
      color_(GetSysColor(COLOR_BTNFACE)) {}

// A getter that fails leaves the earlier choice standing. With no control at all, both sets of
// choices stay as they were.
void KnobAttributesPage::ReadProperties() {
  Face<DMarkupKnob> knob = FirstKnob();
  if (knob.IsEmpty()) return;
  SHORT value = 0;
  if (SUCCEEDED(knob->get_BorderStyle(&value))) chosen_.border = value;
  if (SUCCEEDED(knob->get_BackGroundColorType(&value))) chosen_.colorType = value;
  if (SUCCEEDED(knob->get_sizeConstraint(&value))) chosen_.sizeConstraint = value;
  read_ = chosen_;
}

HRESULT KnobAttributesPage::WriteProperties() {
  const Choices chosen = chosen_;
  // Skips a negative choice and one equal to the value read. With border read as 0 and now 2, and
  // the rest unchanged, the one setter called is put_BorderStyle(2), on each control.
  auto put = [&](int now, int before, HRESULT (DMarkupKnob::*setter)(SHORT)) {
    if (now < 0 || now == before) return S_OK;
    return PutToEach([&](DMarkupKnob* knob) { return (knob->*setter)(static_cast<SHORT>(now)); });
  };
  HRESULT hr = put(chosen.border, read_.border, &DMarkupKnob::put_BorderStyle);
  if (SUCCEEDED(hr))
    hr = put(chosen.colorType, read_.colorType, &DMarkupKnob::put_BackGroundColorType);
  if (SUCCEEDED(hr))
    hr = put(chosen.sizeConstraint, read_.sizeConstraint, &DMarkupKnob::put_sizeConstraint);
  // Updated only after every write succeeded. If the colour type fails after the border was
  // written, the border still counts as changed and is sent again next time.
  if (SUCCEEDED(hr)) read_ = chosen;
  return hr;
}

void KnobAttributesPage::DoDataExchange(DataExchange& dx) {
  ExchangeRadioGroup(dx, kBorderNone, kBorderBump, chosen_.border);
  ExchangeRadioGroup(dx, kColorStandard, kColorStatic, chosen_.colorType);
  ExchangeRadioGroup(dx, kSizeFree, kSizeKeepLayout, chosen_.sizeConstraint);
}

void KnobAttributesPage::OnInitPage() {
  const DialogTemplate& page = KnobAttributesPageDialog();
  const RECT place = MapDialogUnits(kPreviewPlace, page.pointSize);
  preview_.Create(FaceWindow(), place, kPreview, WS_CHILD | WS_VISIBLE);
  UpdatePreview();
}

BOOL KnobAttributesPage::OnPageCommand(UINT id, int code) {
  if (code != BN_CLICKED) return FALSE;
  const int control = static_cast<int>(id);
  if (control == kPickColor) {
    PickColor();
    return TRUE;
  }
  // The range tests need the ids of each group to be consecutive, as does the loop in
  // UpdatePreview.
  if ((control >= kBorderNone && control <= kBorderBump) ||
      (control >= kColorStandard && control <= kColorStatic) ||
      (control >= kSizeFree && control <= kSizeKeepLayout)) {
    SetDirty();
    UpdatePreview();
    return TRUE;
  }
  return FALSE;
}

// Asks the buttons themselves, since a click does not update chosen_ here; that happens in
// DoDataExchange. The style is the offset from the first id, so the third button gives 2, and no
// checked button gives no border.
void KnobAttributesPage::UpdatePreview() {
  SHORT border = kKnobBorderNone;
  for (int id = kBorderNone; id <= kBorderBump; ++id)
    if (IsDlgButtonChecked(FaceWindow(), id) == BST_CHECKED)
      border = static_cast<SHORT>(id - kBorderNone);
  preview_.Show(color_, border);
}

void KnobAttributesPage::PickColor() {
  CHOOSECOLOR choice;
  choice.hwndOwner = FaceWindow();
  choice.rgbResult = color_;
  // The custom colours live in the page, so they last from one opening of the dialog to the next.
  choice.lpCustColors = customColors_;
  // Makes the dialog start from the colour set in rgbResult.
  choice.Flags = CC_RGBINIT;
  if (!ChooseColor(&choice)) return;
  color_ = choice.rgbResult;
  // CheckRadioButton sends no BN_CLICKED, so the change mark and the redraw that OnPageCommand
  // would do follow here.
  CheckRadioButton(FaceWindow(), kColorStandard, kColorStatic, kColorStatic);
  SetDirty();
  UpdatePreview();
}
