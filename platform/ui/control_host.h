// ControlHost: the host side of embedding a control by class id (platform/ui/control_embedding.h).
// One object hosts one control in one parent window, on the user-interface thread.
//
//   ControlHost picker;
//   if (SUCCEEDED(picker.Create(CLSID_ArkChooser, Handle(), RECT{3, 3, 100, 300}, 3827))) {
//     IArkChooser* chooser = nullptr;
//     picker.Query(&chooser);
//     ...
//   }
#pragma once

#include <string>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/ui/control_embedding.h"

class ControlSite;

class ControlHost {
 public:
  ControlHost() = default;
  // Destroy.
  ~ControlHost();
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  // Creates the control of class clsid in-process and its window as a visible child of parent at
  // rect with control id `id`. With initData, a control that persists through IPersistStreamInit
  // loads those bytes first (InitNew without them). E_UNEXPECTED when this host holds a control
  // already; the runtime's answer when the class cannot be created; E_NOINTERFACE when it is no
  // embeddable control; the control's answer when its window cannot be made (nothing is kept
  // then).
  HRESULT Create(REFCLSID clsid, HWND parent, const RECT& rect, UINT id,
                 const std::string* initData = nullptr);
  // Unadvises every connection made through Advise, destroys the control's window and releases
  // the control. Nothing happens without a control.
  void Destroy();

  bool HasControl() const { return control_ != nullptr; }
  // The control's window; NULL without a control.
  HWND ControlWindow() const { return window_; }
  // The control's IUnknown (no reference added); NULL without a control.
  IUnknown* Unknown() const;
  // QueryInterface on the control; E_FAIL without one.
  template <class I>
  HRESULT Query(I** out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    IUnknown* control = Unknown();
    return control ? QueryInterfaceOf(control, out) : E_FAIL;
  }

  // Advises sink on the control's connection point for iid; the connection is undone by
  // Unadvise or Destroy. E_FAIL without a control; the control's answers otherwise.
  HRESULT Advise(REFIID iid, IUnknown* sink, DWORD* cookie);
  HRESULT Unadvise(REFIID iid, DWORD cookie);

  // The control's size wishes: `limits` (what the host allows) sent with WM_GETMINMAXINFO to the
  // control's window, the answer clamped into the limits (ClampSizeWishes). `limits` back
  // unchanged without a control.
  MINMAXINFO SizeWishes(const MINMAXINFO& limits) const;

  // Gives the keyboard focus to the control.
  HRESULT TakeFocus();

 private:
  // The control's connection point for iid.
  HRESULT FindPoint(REFIID iid, struct IConnectionPoint** point) const;

  struct Connection {
    IID iid;
    DWORD cookie;
  };
  IEmbeddedControl* control_ = nullptr;
  ControlSite* site_ = nullptr;
  HWND window_ = nullptr;
  std::vector<Connection> connections_;
};

// What the host makes of a control's answer to WM_GETMINMAXINFO: the minimum track size into
// [1, the limits' maximum track size], the maximum track size into [minimum, limits' maximum
// track size], the wished size (ptMaxSize) into [minimum, maximum track], so one left at -1
// becomes the minimum. Plain arithmetic, without a window.
MINMAXINFO ClampSizeWishes(const MINMAXINFO& answer, const MINMAXINFO& limits);
