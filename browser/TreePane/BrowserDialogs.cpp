/*
 * Builds three modal dialogs from the module's templates. Two of them load an icon as they open
 * and own it until they are destroyed; the third exchanges one edit field with a string. The value
 * given to EndDialog is what tells the caller which way the box was left.
 */
#include "browser/TreePane/BrowserDialogs.h"

#include "browser/TreePane/TreePaneIds.h"
#include "client/OpenerWatch.h"
#include "platform/ui/controls.h"
#include "platform/ui/images.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"

namespace {

// The dialogs are given the address of the result, so the fallback for an unknown id is static: an
// empty 10 by 10 dialog.
const DialogTemplate& TemplateOf(UINT id) {
  static const DialogTemplate kNone{"", 10, 10, {}};
  const DialogTemplate* found = FindDialogTemplate(BrowserModule(), id);
  return found ? *found : kNone;
}

HICON ShowIcon(HWND dialog, UINT iconId, int controlId) {
  HICON icon = reinterpret_cast<HICON>(LoadImage(BrowserModule(), iconId, IMAGE_ICON, 32, 32, 0));
  SendDlgItemMessage(dialog, controlId, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  return icon;
}

}  // namespace

AboutBox::AboutBox() : Dialog(&TemplateOf(IDD_ABOUTBOX)) {}

AboutBox::~AboutBox() {
  // The window goes first, since its control still shows the icon.
  DestroyWindow();
  if (icon_) DestroyIcon(icon_);
}

BOOL AboutBox::OnInitDialog() {
  Dialog::OnInitDialog();
  icon_ = ShowIcon(Handle(), IDI_ABOUT, static_cast<int>(IDI_ABOUT));
  return TRUE;
}

BOOL AboutBox::OnCmdMsg(UINT id, int code) {
  // Code 0 is a button's click; other codes go to the base class.
  if (code == 0 && id == static_cast<UINT>(IDC_MANUAL)) {
    EndDialog(IDC_MANUAL);
    return TRUE;
  }
  if (code == 0 && id == static_cast<UINT>(IDC_WEB_SITE)) {
    OpenWatched(kProductSite, OpenerFailureText{"Cannot open the link", "", "address"});
    return TRUE;
  }
  return Dialog::OnCmdMsg(id, code);
}

URLNavQuery::URLNavQuery() : Dialog(&TemplateOf(IDD_URL_NAV_QUERY)) {}

URLNavQuery::~URLNavQuery() { DestroyWindow(); }

void URLNavQuery::DoDataExchange(DataExchange& dx) { dx.Text(IDC_URL_EDIT, m_url); }

DatabaseNeededDialog::DatabaseNeededDialog() : Dialog(&TemplateOf(IDD_DATABASE_NEEDED)) {}

DatabaseNeededDialog::~DatabaseNeededDialog() {
  DestroyWindow();
  if (icon_) DestroyIcon(icon_);
}

BOOL DatabaseNeededDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  icon_ = ShowIcon(Handle(), IDI_PRODUCT, static_cast<int>(IDI_PRODUCT));
  return TRUE;
}
