// BarAnnotationHost: the bar pane's bottom row. Its making creates the standard property
// annotation control in its place, which shows and edits the name and description of the item
// the tree face shows; without that control installed the row stays empty.
#pragma once

#include "platform/ui/control_host.h"
#include "platform/ui/window.h"

class BarAnnotationHost final : public Window {
 public:
  ~BarAnnotationHost() override;

  // Binds the control to the object (IPelPersist::SetObject with no property set); nothing
  // without a control's window. Nothing throws.
  void ShowObject(const GUID& id);
  // The control's IUnknown (no reference added); NULL without one.
  IUnknown* Control() const { return control_.Unknown(); }
  HWND ControlWindow() const { return control_.ControlWindow(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  ControlHost control_;
};
