// ControlPageHost: a page of a property sheet that shows a control's property page (IPropertyPage,
// property_pages.h) and is its site: the control's page lives in the host's window, its changes
// enable the sheet's Apply, and the sheet's Apply and OK have it apply when it holds changes.
#pragma once

#include <string>

#include "platform/ui/property_page.h"
#include "platform/ui/property_pages.h"

class ControlPageSite;

class ControlPageHost final : public PropertyPage {
 public:
  // Takes a reference to the control's page, gives it this host as its site and asks for its
  // title and size; `objects` are the objects its properties belong to.
  ControlPageHost(IPropertyPage* page, ULONG count, IUnknown** objects, LCID locale);
  // Lets the control's page go: no objects, no site, released.
  ~ControlPageHost() override;

  // False when the page would not take its site or objects, or told nothing about itself.
  bool Usable() const { return usable_; }
  const std::string& Title() const { return title_; }
  SIZE PageSize() const override { return size_; }

  // From the site: the control's page changed.
  void StatusChanged(DWORD flags);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnApply(BOOL closing) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  IPropertyPage* page_;
  ControlPageSite* site_;
  bool usable_ = false;
  bool active_ = false;
  std::string title_;
  SIZE size_{0, 0};
};
