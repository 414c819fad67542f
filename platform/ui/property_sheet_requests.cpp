// The PSM_ messages a sheet answers, and the dialog messages of its default button.
#include <QWidget>

#include "platform/ui/pretranslate.h"
#include "platform/ui/property_sheet_page_handle.h"
#include "platform/ui/property_sheet_window.h"
#include "platform/ui/window_api.h"

namespace {

// 0 stands for no button, and PSM_PRESSBUTTON then presses nothing. OK and Finish share the id 1,
// so without the test of `wizard` PSBTN_OK would finish a wizard.
int IdOfPressed(WPARAM button, bool wizard) {
  switch (static_cast<int>(button)) {
    case PSBTN_BACK:
      return ID_WIZBACK;
    case PSBTN_NEXT:
      return ID_WIZNEXT;
    case PSBTN_FINISH:
      return wizard ? ID_WIZFINISH : 0;
    case PSBTN_OK:
      return wizard ? 0 : IDOK;
    case PSBTN_APPLYNOW:
      return ID_APPLY_NOW;
    case PSBTN_CANCEL:
      return IDCANCEL;
    case PSBTN_HELP:
      return IDHELP;
    default:
      return 0;
  }
}

// A null lParam becomes an empty text, so the strings assigned from it do not meet a null pointer.
const char* TextOf(LPARAM lParam) { return lParam ? reinterpret_cast<const char*>(lParam) : ""; }

}  // namespace

// True means the message was answered, even if *result is 0; false lets Dispatch hand it to
// Window::WindowProc.
bool PropertySheetWindow::SheetMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* result) {
  // Cast before the message is known, so it is a handle only in the cases that take one; the
  // lookups compare it without reading through it.
  const auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam);
  const int count = static_cast<int>(pages_.size());
  // A handle wins over the index: wParam 0 with the handle of page 2 gives 2. A handle the sheet
  // does not hold gives -1, which SetCurrent and RemovePage refuse.
  auto index = [&](WPARAM at) { return lParam ? IndexOfHandle(page) : static_cast<int>(at); };
  *result = 0;
  switch (message) {
    case PSM_SETCURSEL:
      *result = SetCurrent(index(wParam), 1);
      return true;
    // The direction 1 means that a page which skips itself passes the turn to the one after it.
    case PSM_SETCURSELID:
      *result = SetCurrent(IndexOfId(lParam), 1);
      return true;
    // The answer is 0 whether or not a page was removed.
    case PSM_REMOVEPAGE:
      RemovePage(index(wParam));
      return true;
    case PSM_ADDPAGE:
      *result = InsertPage(count, page);
      return true;
    case PSM_INSERTPAGE:
      *result = InsertPage(static_cast<int>(wParam), page);
      return true;
    case PSM_CHANGED:
    case PSM_UNCHANGED:
      PageChanged(reinterpret_cast<HWND>(wParam), message == PSM_CHANGED);
      return true;
    case PSM_CANCELTOCLOSE:
      buttons_.CancelToClose();
      // Button widths come from the texts, so a new text can widen the row and with it the whole
      // sheet.
      Lay();
      if (Wizard()) SetFocus(buttons_.Button(IDCANCEL));
      return true;
    case PSM_QUERYSIBLINGS:
      *result = QuerySiblings(wParam, lParam);
      return true;
    // Goes straight to Apply, so the sheet's callback hears no PSCB_BUTTONPRESSED as it does when
    // the button is pressed.
    case PSM_APPLY:
      *result = Apply(false);
      return true;
    case PSM_SETTITLE:
      SetCaption(TextOf(lParam), (wParam & PSH_PROPTITLE) != 0);
      return true;
    case PSM_SETWIZBUTTONS:
      buttons_.SetWizButtons(static_cast<DWORD>(lParam));
      return true;
    case PSM_SHOWWIZBUTTONS:
      buttons_.ShowWizButtons(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
      return true;
    case PSM_ENABLEWIZBUTTONS:
      buttons_.EnableWizButtons(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
      return true;
    case PSM_PRESSBUTTON:
      if (const int id = IdOfPressed(wParam, Wizard())) Press(id);
      return true;
    case PSM_SETFINISHTEXT:
      buttons_.SetFinishText(TextOf(lParam));
      Lay();
      return true;
    case PSM_SETNEXTTEXT:
      buttons_.SetText(ID_WIZNEXT, TextOf(lParam));
      Lay();
      return true;
    case PSM_SETBUTTONTEXT:
      if (Wizard())
        buttons_.SetText(SheetButtons::IdOfWizButton(static_cast<DWORD>(wParam)), TextOf(lParam));
      Lay();
      return true;
    case PSM_ISDIALOGMESSAGE: {
      // Only a message for the sheet or a window inside it is offered for translation; for others,
      // or a null lParam, the answer is 0 and the caller's loop carries on with it.
      auto* msg = reinterpret_cast<MSG*>(lParam);
      *result = msg && (msg->hwnd == Handle() || IsChild(Handle(), msg->hwnd)) &&
                PreTranslateFrom(msg->hwnd, msg);
      return true;
    }
    case PSM_GETCURRENTPAGEHWND:
      *result = ended_ ? 0 : reinterpret_cast<LRESULT>(PageWindow(current_));
      return true;
    case PSM_GETRESULT:
      *result = ended_ ? Result() : -1;
      return true;
    case PSM_SETHEADERTITLE:
    case PSM_SETHEADERSUBTITLE:
      // The comparison is unsigned, so a negative index turns into a huge one and fails as well.
      if (wParam < pages_.size()) {
        HPROPSHEETPAGE target = pages_[wParam];
        const bool title = message == PSM_SETHEADERTITLE;
        std::string& text = title ? target->headerTitle : target->headerSubTitle;
        // Assigning may move the string's buffer, so the record's pointer is set again afterwards.
        // Paint tests that pointer to decide whether to draw the text.
        text = TextOf(lParam);
        (title ? target->record.pszHeaderTitle : target->record.pszHeaderSubTitle) = text.c_str();
        target->record.dwFlags |= title ? PSP_USEHEADERTITLE : PSP_USEHEADERSUBTITLE;
        Widget()->update();
      }
      return true;
    case PSM_HWNDTOINDEX:
      *result = IndexOfWindow(reinterpret_cast<HWND>(wParam));
      return true;
    case PSM_INDEXTOHWND:
      *result = reinterpret_cast<LRESULT>(PageWindow(static_cast<int>(wParam)));
      return true;
    case PSM_PAGETOINDEX:
      *result = IndexOfHandle(page);
      return true;
    case PSM_INDEXTOPAGE:
      *result = static_cast<int>(wParam) < count ? reinterpret_cast<LRESULT>(pages_[wParam]) : 0;
      return true;
    case PSM_IDTOINDEX:
      *result = IndexOfId(lParam);
      return true;
    case PSM_INDEXTOID:
      *result = static_cast<int>(wParam) < count ? pages_[wParam]->Id() : 0;
      return true;
    case DM_SETDEFID:
      buttons_.SetDefault(static_cast<int>(wParam));
      *result = TRUE;
      return true;
    // The id is the low word and the marker the high one: default id 1 gives 0x534B0001.
    case DM_GETDEFID:
      *result = MAKELONG(buttons_.DefaultId(), DC_HASDEFID);
      return true;
    default:
      return false;
  }
}
