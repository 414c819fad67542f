/*
 * Shows a dialog template as a form, puts the product icon into it and makes its OK button open a
 * web site.
 */
#include "explorerbar/WebPane/NoDatabaseForm.h"

#include "Common/COM/UrlHandler.h"
#include "browser/TreePane/TreePaneIds.h"
#include "platform/ui/controls.h"
#include "platform/ui/images.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"

namespace {

const DialogTemplate& NoticeTemplate() {
  // An empty template takes the place of one that is not found, so the constructor never
  // dereferences null; being static, it outlives the form that gets its address.
  static const DialogTemplate kNone{"", 10, 10, {}};
  const DialogTemplate* found = FindDialogTemplate(BrowserModule(), IDD_DATABASE_NEEDED);
  return found ? *found : kNone;
}

}  // namespace

NoDatabaseForm::NoDatabaseForm() : FormView(&NoticeTemplate()) {}

NoDatabaseForm::~NoDatabaseForm() {
  DestroyWindow();
  // The icon goes after the window, because the static control only borrows the handle and does
  // not free it.
  if (icon_) DestroyIcon(icon_);
}

void NoDatabaseForm::OnInitialUpdate() {
  FormView::OnInitialUpdate();
  if (HWND close = GetDlgItem(IDCANCEL)) ShowWindow(close, SW_HIDE);
  // The check of icon_ keeps a repeated call from loading a second icon and losing the first
  // handle.
  if (HWND icon = GetDlgItem(static_cast<int>(IDI_PRODUCT)); icon && !icon_) {
    icon_ = reinterpret_cast<HICON>(LoadImage(BrowserModule(), IDI_PRODUCT, IMAGE_ICON, 32, 32, 0));
    ::SendMessage(icon, STM_SETICON, reinterpret_cast<WPARAM>(icon_), 0);
  }
  SetScrollSizes(SIZE{10, 10});
}

BOOL NoDatabaseForm::OnCmdMsg(UINT id, int code) {
  if (id == IDOK && code == 0) {
    UrlHandler(kProductSite).Launch();
    return TRUE;
  }
  return FormView::OnCmdMsg(id, code);
}
