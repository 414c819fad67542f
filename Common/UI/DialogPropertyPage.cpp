/*
 * Presents a dialog template as a property page: Activate creates the dialog as a child window,
 * and Deactivate destroys it. Show and Move need that window and return E_UNEXPECTED without it,
 * while page information and objects can be handled before activation.
 */
#include "Common/UI/DialogPropertyPage.h"

#include "platform/base/taskmem.h"
#include "platform/ui/window_api.h"

DialogPropertyPage::DialogPropertyPage(const DialogTemplate* tmpl, std::string title)
    : dialog_(tmpl), title_(std::move(title)) {}

DialogPropertyPage::~DialogPropertyPage() { dialog_.DestroyWindow(); }

HRESULT DialogPropertyPage::SetPageSite(IPropertyPageSite* site) {
  site_ = site;
  return S_OK;
}

HRESULT DialogPropertyPage::Activate(HWND parent, const RECT* rect, BOOL) {
  if (!rect) return E_POINTER;
  if (dialog_.Handle()) return E_UNEXPECTED;
  return dialog_.CreateChild(parent, *rect, 0) ? S_OK : E_FAIL;
}

HRESULT DialogPropertyPage::Deactivate() {
  dialog_.DestroyWindow();
  return S_OK;
}

HRESULT DialogPropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  const DialogTemplate& tmpl = dialog_.Template();
  // The rectangle starts at 0, 0, so its right and bottom edges are the page's width and height in
  // pixels.
  const RECT size = MapDialogUnits(RECT{0, 0, tmpl.cx, tmpl.cy}, tmpl.pointSize);
  *info = PROPPAGEINFO{sizeof(PROPPAGEINFO),
                       CoTaskStrDup(title_.c_str()),
                       SIZE{size.right, size.bottom},
                       nullptr,
                       nullptr,
                       0};
  // The title is the caller's to free with CoTaskMemFree. The other fields are filled even when
  // its allocation fails.
  return info->pszTitle ? S_OK : E_OUTOFMEMORY;
}

HRESULT DialogPropertyPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count && !objects) return E_POINTER;
  // Each call replaces the earlier set; a count of 0 just empties it, and objects may then be
  // null.
  objects_.clear();
  for (ULONG i = 0; i < count; ++i) objects_.emplace_back(objects[i]);
  return S_OK;
}

HRESULT DialogPropertyPage::Show(UINT command) {
  if (!dialog_.Handle()) return E_UNEXPECTED;
  ShowWindow(dialog_.Handle(), static_cast<int>(command));
  return S_OK;
}

HRESULT DialogPropertyPage::Move(const RECT* rect) {
  if (!rect) return E_POINTER;
  if (!dialog_.Handle()) return E_UNEXPECTED;
  SetWindowPos(dialog_.Handle(), nullptr, rect->left, rect->top, RectWidth(*rect),
               RectHeight(*rect), SWP_NOZORDER | SWP_NOACTIVATE);
  return S_OK;
}

HRESULT DialogPropertyPage::TranslateAccelerator(MSG* msg) {
  if (!msg) return E_POINTER;
  // S_FALSE tells the caller that the page did not use the message, which is also the answer
  // without a window.
  return dialog_.Handle() && dialog_.PreTranslateMessage(msg) ? S_OK : S_FALSE;
}
