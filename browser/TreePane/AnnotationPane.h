// AnnotationPane: the pane below the category tree (the browser's bottom-left pane, the explorer
// bar's bottom row). It hosts the standard-properties annotation control, which shows the name
// and description of what is selected; while that control is not installed the pane is an empty
// coloured area.
#pragma once

#include "platform/ui/colors.h"
#include "platform/ui/control_host.h"
#include "platform/ui/window.h"

inline constexpr CLSID CLSID_StdPropAnnotation = MakeGuid("{6A1D0FD9-38AB-442C-AA78-E0A54999B673}");

class AnnotationPane final : public Window {
 public:
  static constexpr COLORREF kEmptyColour = 0x996666;  // RGB(0x66, 0x66, 0x99)

  // Binds the control to the object (IPelPersist::SetObject with no property set); nothing
  // without a control. Nothing throws.
  void SetObject(const GUID& id);
  bool HasControl() const { return control_.HasControl(); }
  // The control's IUnknown (no reference added); NULL without one.
  IUnknown* Control() const { return control_.Unknown(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  ControlHost control_;
};
