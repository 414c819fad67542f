/*
 * Shows a control's IPropertyPage inside a property sheet page. The constructor gives the page its
 * site and objects and reads its title and size; the page is activated when the host's dialog
 * starts, follows its size, and is deactivated when the window is destroyed. Changes come back
 * through ControlPageSite to StatusChanged, which sets the sheet's modified state, and OnApply
 * passes the sheet's request on to the page.
 */
#include "platform/ui/control_page_host.h"

#include "platform/base/taskmem.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/pretranslate.h"
#include "platform/ui/window_api.h"

// What the control's page holds of its frame: where its changes and unused keys go.
class ControlPageSite final : public ComObject<IPropertyPageSite> {
 public:
  // A new site with one reference.
  static ControlPageSite* Make(ControlPageHost* host, LCID locale) {
    auto* site = new ControlPageSite(host, locale);
    site->AddRef();
    return site;
  }
  // The page may keep its reference to the site beyond the host's life; with host_ null the site
  // reports failure or leaves the key unused.
  void Detach() { host_ = nullptr; }

  HRESULT OnStatusChange(DWORD flags) override {
    if (!host_) return E_UNEXPECTED;
    host_->StatusChanged(flags);
    return S_OK;
  }
  HRESULT GetLocaleID(DWORD* locale) override {
    if (!locale) return E_POINTER;
    *locale = locale_;
    return S_OK;
  }
  HRESULT GetPageContainer(IUnknown** container) override {
    if (container) *container = nullptr;
    return E_NOTIMPL;
  }
  HRESULT TranslateAccelerator(MSG* msg) override {
    if (!msg) return E_POINTER;
    HWND host = host_ ? host_->Handle() : nullptr;
    return host && PreTranslateFrom(host, msg) ? S_OK : S_FALSE;
  }

 private:
  ControlPageSite(ControlPageHost* host, LCID locale) : host_(host), locale_(locale) {}
  ~ControlPageSite() override = default;

  ControlPageHost* host_;
  LCID locale_;
};

namespace {
// The host's own window holds nothing but the control's page.
const DialogTemplate kHostTemplate = {"", 0, 0, {}};
}  // namespace

ControlPageHost::ControlPageHost(IPropertyPage* page, ULONG count, IUnknown** objects, LCID locale)
    : PropertyPage(&kHostTemplate), page_(page), site_(ControlPageSite::Make(this, locale)) {
  page_->AddRef();
  PROPPAGEINFO info{};
  info.cb = sizeof info;
  // The order matters and the first failure skips the rest. info then keeps its zeros, so the
  // title stays empty and the loop below frees null pointers, which CoTaskMemFree accepts.
  usable_ = SUCCEEDED(page_->SetPageSite(site_)) && SUCCEEDED(page_->SetObjects(count, objects)) &&
            SUCCEEDED(page_->GetPageInfo(&info));
  if (info.pszTitle) title_ = info.pszTitle;
  size_ = info.size;
  for (char* text : {info.pszTitle, info.pszDocString, info.pszHelpFile}) CoTaskMemFree(text);
  Record().dwFlags |= PSP_USETITLE;
  // Points into title_, so title_ must not change from here on.
  Record().pszTitle = title_.c_str();
}

ControlPageHost::~ControlPageHost() {
  // Done while page_ is held and this class's WindowProc is still in place, so WM_DESTROY can
  // deactivate the page.
  DestroyWindow();
  page_->SetObjects(0, nullptr);
  page_->SetPageSite(nullptr);
  site_->Detach();
  site_->Release();
  page_->Release();
}

void ControlPageHost::StatusChanged(DWORD flags) {
  // Asks the page for its state, so a notification can also take the modified mark away again.
  if (flags & PROPPAGESTATUS_DIRTY) SetModified(page_->IsPageDirty() == S_OK);
}

BOOL ControlPageHost::OnInitDialog() {
  RECT area{};
  GetClientRect(Handle(), &area);
  // When activation fails, active_ stays false and the size and destroy messages leave the page
  // alone.
  active_ = SUCCEEDED(page_->Activate(Handle(), &area, TRUE));
  if (active_) page_->Show(SW_SHOW);
  return FALSE;
}

BOOL ControlPageHost::OnApply(BOOL) {
  // A page without changes counts as applied; when Apply fails, FALSE goes back to the sheet.
  if (page_->IsPageDirty() != S_OK) return TRUE;
  return SUCCEEDED(page_->Apply()) ? TRUE : FALSE;
}

LRESULT ControlPageHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (active_) {
        // The new size is packed with the width in the low word: 0x00C80140 is 320 wide and 200
        // high.
        const RECT area{0, 0, LOWORD(lParam), HIWORD(lParam)};
        page_->Move(&area);
      }
      break;
    case WM_DESTROY:
      if (active_) page_->Deactivate();
      active_ = false;
      break;
    default:
      break;
  }
  return PropertyPage::WindowProc(message, wParam, lParam);
}
