/*
 * Carries the button type and the HTML text between the dialog and the selected button controls.
 * Both are read from the first control and remembered; writing compares against that memory and
 * sends a changed value to each control.
 */
#include "htmlkit/MarkupKnob/KnobContentPage.h"

#include "Common/UI/RadioGroup.h"
#include "htmlkit/MarkupKnob/KnobResources.h"
#include "platform/base/taskmem.h"
#include "platform/ui/controls.h"

KnobContentPage::KnobContentPage()
    : KnobPropertyPage(&KnobContentPageDialog(), kContentPageTitleString) {}

void KnobContentPage::ReadProperties() {
  Face<DMarkupKnob> knob = FirstKnob();
  if (knob.IsEmpty()) return;
  SHORT type = kKnobRadio;
  if (SUCCEEDED(knob->get_ButtonType(&type))) type_ = type;
  LPSTR content = nullptr;
  // A failed call or a null string keeps the text the page already had.
  if (SUCCEEDED(knob->get_Content(&content)) && content) content_ = content;
  // The returned string belongs to the caller and is freed once copied; null is allowed.
  CoTaskMemFree(content);
  readType_ = type_;
  readContent_ = content_;
}

HRESULT KnobContentPage::WriteProperties() {
  const int type = type_;
  const std::string content = content_;
  HRESULT hr = S_OK;
  if (type >= 0 && type != readType_)
    hr = PutToEach(
        [&](DMarkupKnob* knob) { return knob->put_ButtonType(static_cast<SHORT>(type)); });
  // Not tried when writing the type failed.
  if (SUCCEEDED(hr) && content != readContent_)
    hr = PutToEach([&](DMarkupKnob* knob) { return knob->put_Content(content.c_str()); });
  // After a failure the remembered values stay old, so the next write sends both changes again,
  // even one that had succeeded.
  if (SUCCEEDED(hr)) {
    readType_ = type;
    readContent_ = content;
  }
  return hr;
}

void KnobContentPage::DoDataExchange(DataExchange& dx) {
  ExchangeRadioGroup(dx, kTypeNone, kTypePush, type_);
  dx.Text(kContentEdit, content_);
}

BOOL KnobContentPage::OnPageCommand(UINT id, int code) {
  const int control = static_cast<int>(id);
  if ((control >= kTypeNone && control <= kTypePush && code == BN_CLICKED) ||
      (control == kContentEdit && code == EN_CHANGE)) {
    SetDirty();
    return TRUE;
  }
  return FALSE;
}
