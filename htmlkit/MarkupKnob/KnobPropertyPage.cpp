/*
 * Picks the HTML buttons out of the objects a property page was given, by asking each for
 * DMarkupKnob.
 */
#include "htmlkit/MarkupKnob/KnobPropertyPage.h"

#include "platform/ui/resources.h"

KnobPropertyPage::KnobPropertyPage(const DialogTemplate* tmpl, UINT titleString)
    : OlePropertyPage(tmpl, LoadStringText(ThisModule(), titleString)) {}

Face<DMarkupKnob> KnobPropertyPage::FirstKnob() const {
  for (const Face<IUnknown>& object : Objects())
    if (Face<DMarkupKnob> knob = QueryFace<DMarkupKnob>(object); !knob.IsEmpty()) return knob;
  return {};
}

HRESULT KnobPropertyPage::PutToEach(const std::function<HRESULT(DMarkupKnob*)>& put) const {
  HRESULT first = S_OK;
  for (const Face<IUnknown>& object : Objects()) {
    Face<DMarkupKnob> knob = QueryFace<DMarkupKnob>(object);
    if (knob.IsEmpty()) continue;
    const HRESULT hr = put(knob);
    // A failure does not stop the loop: the remaining buttons still get the value, and the
    // earliest error is the one returned.
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  return first;
}
