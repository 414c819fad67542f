/*
 * Packs a text-only knob's state into a dialog template item.
 */
#include "admin/ui/StepText.h"

#include "htmlkit/MarkupKnob/KnobState.h"

DialogItem StepText(int id, short x, short y, short cx, short cy, const std::string& html) {
  MarkupKnobState text;
  text.buttonType = kKnobNone;
  text.borderStyle = kKnobBorderNone;
  // Empty HTML becomes a blank paragraph, so the encoded content is never empty.
  text.content = html.empty() ? "<p>&nbsp;</p>" : html;
  text.colorType = kKnobColorStandard;
  text.sizeConstraint = kKnobFreeSize;
  return {DialogItem::Embedded, id, "", x, y, cx, cy, 0, CLSID_MarkupKnob, EncodeKnobState(text)};
}
