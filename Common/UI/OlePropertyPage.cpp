/*
 * Runs a property page over a child dialog. Values travel from the objects to the members by
 * ReadProperties and on to the controls by data exchange; Apply takes them back the same way
 * through WriteProperties. dirty_ records user changes still to be written, and filling_ masks the
 * change notices that the page causes by loading its own controls.
 */
#include "Common/UI/OlePropertyPage.h"

#include "platform/base/taskmem.h"
#include "platform/ui/window_api.h"

BOOL OlePropertyPage::PageDialog::OnInitDialog() {
  // This runs even when no objects have been set, so an override must cope with an empty list
  // unless SetObjects is sure to come before Activate.
  page_->ReadProperties();
  // The base call loads the controls, and their change notices can reach SetDirty; the flag keeps
  // them from marking a fresh page dirty.
  page_->filling_ = true;
  Dialog::OnInitDialog();
  page_->filling_ = false;
  page_->OnInitPage();
  return TRUE;
}

BOOL OlePropertyPage::PageDialog::OnCmdMsg(UINT id, int code) {
  return page_->OnPageCommand(id, code) || Dialog::OnCmdMsg(id, code);
}

OlePropertyPage::OlePropertyPage(const DialogTemplate* tmpl, std::string title)
    : face_(this, tmpl), title_(std::move(title)) {}

// The face goes while the page's members are still alive, because its hooks call back through
// page_.
OlePropertyPage::~OlePropertyPage() { face_.DestroyWindow(); }

HRESULT OlePropertyPage::SetPageSite(IPropertyPageSite* site) {
  site_ = site;
  return S_OK;
}

HRESULT OlePropertyPage::Activate(HWND parent, const RECT* rect, BOOL) {
  if (!rect) return E_POINTER;
  if (face_.Handle()) return E_UNEXPECTED;
  return face_.CreateChild(parent, *rect, 0) ? S_OK : E_FAIL;
}

HRESULT OlePropertyPage::Deactivate() {
  face_.DestroyWindow();
  return S_OK;
}

HRESULT OlePropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  const DialogTemplate& tmpl = face_.Template();
  // With the origin at 0,0 the mapped right and bottom are the width and height in pixels.
  const RECT size = MapDialogUnits(RECT{0, 0, tmpl.cx, tmpl.cy}, tmpl.pointSize);
  *info = PROPPAGEINFO{sizeof(PROPPAGEINFO),
                       CoTaskStrDup(title_.c_str()),
                       SIZE{size.right, size.bottom},
                       nullptr,
                       nullptr,
                       0};
  // The title is a task-memory copy that the caller frees.
  return info->pszTitle ? S_OK : E_OUTOFMEMORY;
}

HRESULT OlePropertyPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count && !objects) return E_POINTER;
  objects_.clear();
  for (ULONG i = 0; i < count; ++i) objects_.emplace_back(objects[i]);
  // With a count of 0 an active face keeps showing its old values, as there is nothing to read.
  if (face_.Handle() && count) {
    ReadProperties();
    filling_ = true;
    face_.UpdateData(FALSE);
    filling_ = false;
    SetDirty(false);
  }
  return S_OK;
}

HRESULT OlePropertyPage::Show(UINT command) {
  if (!face_.Handle()) return E_UNEXPECTED;
  ShowWindow(face_.Handle(), static_cast<int>(command));
  return S_OK;
}

HRESULT OlePropertyPage::Move(const RECT* rect) {
  if (!rect) return E_POINTER;
  if (!face_.Handle()) return E_UNEXPECTED;
  SetWindowPos(face_.Handle(), nullptr, rect->left, rect->top, RectWidth(*rect), RectHeight(*rect),
               SWP_NOZORDER | SWP_NOACTIVATE);
  return S_OK;
}

HRESULT OlePropertyPage::Apply() {
  if (!dirty_) return S_OK;
  // Without a face the members are written as they stand.
  if (face_.Handle() && !face_.UpdateData(TRUE)) return E_FAIL;
  const HRESULT hr = WriteProperties();
  if (SUCCEEDED(hr)) SetDirty(false);
  return hr;
}

HRESULT OlePropertyPage::TranslateAccelerator(MSG* msg) {
  if (!msg) return E_POINTER;
  return face_.Handle() && face_.PreTranslateMessage(msg) ? S_OK : S_FALSE;
}

void OlePropertyPage::SetDirty(bool dirty) {
  // The site hears of real changes only; while filling, setting dirty is ignored but clearing
  // still works.
  if (dirty_ == dirty || (dirty && filling_)) return;
  dirty_ = dirty;
  if (!site_.IsEmpty()) site_->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
}
