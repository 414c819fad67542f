/*
 * Registers the resources that message boxes and info boxes load by number, and gives the box's
 * constructor its dialog template. HtmlMessageBox lays its window out from that template, and its
 * F1 help loads one of the two strings. The text item carries encoded placeholder data, which the
 * box replaces with the real message while it lays itself out.
 */
#include "htmlkit/Balloons/BalloonResources.h"

#include <string>

#include "htmlkit/MarkupKnob/KnobState.h"
#include "platform/ui/resources.h"

namespace {

// The close box: a cross on the button face, and the same cross pushed one pixel down and right
// on a darker face.
const char* const kCloseGlyphsXpm[] = {
    "16 8 3 1",         ". c #D4D0C8",      "x c #000000",      "s c #A0A0A0",
    "................", ".xx..xx.ssssssss", "..xxxx..s.xx..xx", "...xx...s..xxxx.",
    "..xxxx..s...xx..", ".xx..xx.s..xxxx.", "........s.xx..xx", "........ssssssss",
};

// The stored properties of the message box's text: no button, no border, the placeholder text
// in 8-point Verdana, sized to its text.
std::string MessageTextData() {
  // The 36 X's only give the control some text until HtmlMessageBox::Layout calls SetContent with
  // the message.
  return EncodeTextKnob(
      "<style> p {font: 8pt \"Verdana\"} </style><p>" + std::string(36, 'X') + "</p>",
      kKnobFitToText);
}

}  // namespace

TAMSEL_RESOURCES([](ResourceTable& r) {
  r.String(kMessageBoxHelpString,
           "<p><b>Message boxes</b> are used to inform you of events and to ask questions "
           "generally regarding what you are currently doing</p><p>You should carefully read the "
           "statement or question and then select the button, at the bottom of the box, to "
           "proceed.</p><p>A <b>Help</b> button may be present.  Push this button for a more "
           "detailed explaination of the question or area of the application you are working "
           "with</p>");
  r.String(kMessageTextHelpString,
           "<p>This should be a statement  or a question about the type of activity you are "
           "currently performing within the application</p><p>You should read the information "
           "carefully before selecting from the buttons at the bottom of the box</p><p>Text which "
           "is <u>underlined</u> may be a <b>link</b> to futher information regarding your "
           "situation.  Click on this <b>link</b> once with the left mouse button to activate "
           "it. The message box will not be closed by this kind of action</p>");
  r.Menu(kInfoBoxMenu, {{"InfoBox",
                         0,
                         MF_POPUP,
                         {{"Always on top", kAlwaysOnTopCommand},
                          {"", 0, MF_SEPARATOR},
                          {"Close", kCloseCommand}}}});
  r.Bitmap(kCloseGlyphsBitmap, ImageSource::FromXpm(kCloseGlyphsXpm));
  // The template holds only the icon and the text. The buttons depend on the style bits, so Layout
  // makes them at run time and then grows the dialog from this size, which acts as its minimum.
  r.Dialog(kMessageBoxDialog, DialogTemplate{"Dialog",
                                             96,
                                             63,
                                             {{DialogItem::Icon, kMessageIconId, "", 4, 10, 20, 20},
                                              {DialogItem::Embedded, kMessageTextId, "", 34, 6, 24,
                                               8, 0, CLSID_MarkupKnob, MessageTextData()}}});
});

// The result is dereferenced without a test, so kMessageBoxDialog must stay registered above under
// the same number.
const DialogTemplate& MessageBoxTemplate() {
  return *FindDialogTemplate(ThisModule(), kMessageBoxDialog);
}
