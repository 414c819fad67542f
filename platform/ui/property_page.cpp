/*
 * Links a dialog to the property sheet that holds it. Sheet notifications arrive in OnNotify,
 * which calls the matching virtual function and translates its answer into the sheet's convention.
 * In the other direction, the page reaches the sheet by messages to its parent window, so those
 * calls do nothing until the page has a window.
 */
#include "platform/ui/property_page.h"

#include "platform/ui/window_api.h"

PropertyPage::PropertyPage(const DialogTemplate* tmpl, const char* title, UINT id)
    : Dialog(tmpl), title_(title ? title : "") {
  record_.dwFlags = PSP_DLGINDIRECT | (title ? PSP_USETITLE : 0);
  record_.pResource = tmpl;
  record_.pszTemplate = id;
  // Points into title_ rather than at the caller's text, so CreatePage can still use the record
  // after that text is gone.
  record_.pszTitle = title ? title_.c_str() : nullptr;
  record_.pPage = this;
}

PropertyPage::~PropertyPage() = default;

HPROPSHEETPAGE PropertyPage::CreatePage() { return CreatePropertySheetPage(&record_); }

HWND PropertyPage::Sheet() const { return Handle() ? GetParent(Handle()) : nullptr; }

void PropertyPage::SetModified(BOOL changed) {
  if (HWND sheet = Sheet())
    ::SendMessage(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(Handle()),
                  0);
}

void PropertyPage::CancelToClose() {
  if (HWND sheet = Sheet()) ::SendMessage(sheet, PSM_CANCELTOCLOSE, 0, 0);
}

LRESULT PropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
  HWND sheet = Sheet();
  return sheet ? ::SendMessage(sheet, PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

SIZE PropertyPage::PageSize() const {
  // Template sizes are in dialog units. Mapping a rectangle that starts at 0,0 makes right and
  // bottom the width and height in pixels.
  const RECT size = MapDialogUnits(RECT{0, 0, Template().cx, Template().cy}, Template().pointSize);
  return SIZE{size.right, size.bottom};
}

BOOL PropertyPage::OnSetActive() {
  if (activated_) UpdateData(FALSE);
  activated_ = true;
  return TRUE;
}

// A failed transfer from controls to members returns FALSE, which OnNotify reports as TRUE,
// keeping the page current.
BOOL PropertyPage::OnKillActive() { return UpdateData(TRUE); }
BOOL PropertyPage::OnApply(BOOL) { return TRUE; }
void PropertyPage::OnReset(BOOL) {}
BOOL PropertyPage::OnQueryCancel() { return TRUE; }
LRESULT PropertyPage::OnWizardBack() { return 0; }
LRESULT PropertyPage::OnWizardNext() { return 0; }
BOOL PropertyPage::OnWizardFinish() { return TRUE; }
void PropertyPage::OnHelp() {}
LRESULT PropertyPage::OnQuerySiblings(WPARAM, LPARAM) { return 0; }

BOOL PropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* notify = reinterpret_cast<const PSHNOTIFY*>(lParam);
  // Notifications from other windows, such as the page's own controls, go to Dialog. The Handle()
  // test matters because Sheet() is null without a window and would equal a null hwndFrom.
  if (!notify || !Handle() || notify->hdr.hwndFrom != Sheet())
    return Dialog::OnNotify(wParam, lParam, result);
  switch (notify->hdr.code) {
    case PSN_SETACTIVE:
      *result = OnSetActive() ? 0 : -1;
      return TRUE;
    // The sense is inverted here, as for PSN_QUERYCANCEL and PSN_WIZFINISH: the virtual function's
    // TRUE means go on, while TRUE in result means refuse.
    case PSN_KILLACTIVE:
      *result = OnKillActive() ? FALSE : TRUE;
      return TRUE;
    case PSN_APPLY:
      *result = OnApply(notify->lParam ? TRUE : FALSE) ? PSNRET_NOERROR : PSNRET_INVALID;
      return TRUE;
    case PSN_RESET:
      OnReset(notify->lParam ? TRUE : FALSE);
      *result = 0;
      return TRUE;
    case PSN_QUERYCANCEL:
      *result = OnQueryCancel() ? FALSE : TRUE;
      return TRUE;
    case PSN_WIZBACK:
      *result = OnWizardBack();
      return TRUE;
    case PSN_WIZNEXT:
      *result = OnWizardNext();
      return TRUE;
    case PSN_WIZFINISH:
      *result = OnWizardFinish() ? FALSE : TRUE;
      return TRUE;
    case PSN_HELP:
      OnHelp();
      *result = 0;
      return TRUE;
    default:
      return Dialog::OnNotify(wParam, lParam, result);
  }
}

LRESULT PropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // A window made anew counts its activations from the start, so its first OnSetActive again
      // skips UpdateData.
      activated_ = false;
      break;
    case PSM_QUERYSIBLINGS:
      return OnQuerySiblings(wParam, lParam);
    default:
      break;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}
