/*
 * Makes and frees the objects behind HPROPSHEETPAGE. Creation finds the template, copies the
 * record with its texts, attaches the page's code and enters the pointer in a set of live handles.
 * Destruction takes it out of the set, destroys the window, tells the callback and frees the
 * object. Looking a pointer up in the set reads nothing through it, so a handle that has gone can
 * still be tested.
 */
#include "platform/ui/property_sheet_page_handle.h"

#include <unordered_set>

#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"

namespace {

// The handles that live; used on the user-interface thread only.
std::unordered_set<HPROPSHEETPAGE>& LiveHandles() {
  static std::unordered_set<HPROPSHEETPAGE> handles;
  return handles;
}

const DialogTemplate* TemplateOf(const PROPSHEETPAGE& page) {
  if (page.dwFlags & PSP_DLGINDIRECT) return page.pResource;
  return FindDialogTemplate(page.hInstance, page.pszTemplate);
}

// The copy of a text the record names under `flag`, and the record pointing at it.
void KeepText(DWORD flags, DWORD flag, const char*& field, std::string& copy) {
  if ((flags & flag) && field) {
    copy = field;
    field = copy.c_str();
  } else {
    // Cleared without the flag, so a non-null field means that the copy holds a text; TabText
    // relies on this.
    field = nullptr;
  }
}

}  // namespace

const std::string& HPROPSHEETPAGE__::TabText() const {
  return record.pszTitle ? title : tmpl->caption;
}

HICON HPROPSHEETPAGE__::TabIcon() const {
  if (record.dwFlags & PSP_USEHICON) return record.hIcon;
  if (record.dwFlags & PSP_USEICONID) return LoadIcon(record.hInstance, record.pszIcon);
  return nullptr;
}

// A callback that returns 0 refuses the window, and MakePageWindow then drops the page from the
// sheet.
bool HPROPSHEETPAGE__::MayCreate() {
  if (!(record.dwFlags & PSP_USECALLBACK) || !record.pfnCallback) return true;
  return record.pfnCallback(nullptr, PSPCB_CREATE, &record) != 0;
}

bool IsPropertySheetPage(HPROPSHEETPAGE page) { return page && LiveHandles().count(page) != 0; }

HPROPSHEETPAGE CreatePropertySheetPage(const PROPSHEETPAGE* page) {
  if (!page) return nullptr;
  const DialogTemplate* tmpl = TemplateOf(*page);
  if (!tmpl) return nullptr;
  auto* handle = new HPROPSHEETPAGE__;
  handle->record = *page;
  handle->record.dwSize = sizeof(PROPSHEETPAGE);
  handle->tmpl = tmpl;
  KeepText(page->dwFlags, PSP_USETITLE, handle->record.pszTitle, handle->title);
  KeepText(page->dwFlags, PSP_USEHEADERTITLE, handle->record.pszHeaderTitle, handle->headerTitle);
  KeepText(page->dwFlags, PSP_USEHEADERSUBTITLE, handle->record.pszHeaderSubTitle,
           handle->headerSubTitle);
  // A page object given in the record is only pointed at; one made here belongs to `plain` and
  // goes with the handle.
  if (page->pPage) {
    handle->page = page->pPage;
  } else {
    handle->plain = std::make_unique<PropertyPage>(tmpl);
    handle->page = handle->plain.get();
  }
  LiveHandles().insert(handle);
  if ((page->dwFlags & PSP_USEREFPARENT) && page->pcRefParent) ++*page->pcRefParent;
  if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback)
    page->pfnCallback(nullptr, PSPCB_ADDREF, &handle->record);
  return handle;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  if (!IsPropertySheetPage(page)) return FALSE;
  // Taken out first, so a nested call for the same handle, from the window's end or the callback,
  // returns FALSE instead of deleting twice.
  LiveHandles().erase(page);
  if (page->window && IsWindow(page->window)) DestroyWindow(page->window);
  page->window = nullptr;
  const PROPSHEETPAGE& record = page->record;
  // The callback gets the record while its texts still exist, so this must come before the delete.
  if ((record.dwFlags & PSP_USECALLBACK) && record.pfnCallback)
    record.pfnCallback(nullptr, PSPCB_RELEASE, &page->record);
  if ((record.dwFlags & PSP_USEREFPARENT) && record.pcRefParent) --*record.pcRefParent;
  delete page;
  return TRUE;
}
