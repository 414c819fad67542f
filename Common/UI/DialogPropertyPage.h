// DialogPropertyPage: a control's property page whose face is a child dialog made from a template
// (platform/ui/property_pages.h): the frame gives it a site and the objects, activates it in its
// window and asks for its title and size. The base edits nothing: a page with controls to apply
// derives and overrides Apply and IsPageDirty.
#pragma once

#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/dialog.h"
#include "platform/ui/property_pages.h"

class DialogPropertyPage : public ComObject<IPropertyPage> {
 public:
  // The template must outlive the page.
  DialogPropertyPage(const DialogTemplate* tmpl, std::string title);

  HRESULT SetPageSite(IPropertyPageSite* site) override;
  // E_UNEXPECTED when the page is active already; E_FAIL when its window cannot be made.
  HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) override;
  HRESULT Deactivate() override;
  // The title and the template's size in pixels.
  HRESULT GetPageInfo(PROPPAGEINFO* info) override;
  HRESULT SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT Show(UINT command) override;
  HRESULT Move(const RECT* rect) override;
  HRESULT IsPageDirty() override { return S_FALSE; }
  HRESULT Apply() override { return S_OK; }
  HRESULT Help(const char*) override { return E_NOTIMPL; }
  // The dialog keyboard of the page.
  HRESULT TranslateAccelerator(MSG* msg) override;

  Dialog& PageDialog() { return dialog_; }
  size_t ObjectCount() const { return objects_.size(); }

 protected:
  ~DialogPropertyPage() override;

 private:
  Dialog dialog_;
  std::string title_;
  Face<IPropertyPageSite> site_;
  std::vector<Face<IUnknown>> objects_;
};
