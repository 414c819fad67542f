// UIHost: the top-level window in which the action manager shows the control that performs an
// action (the search control, for one). One window shows one control for its whole life. It
// remembers its rectangle and show state per control class in a layout store, opens the first
// time at the control's wished size in the middle of the screen, and answers two commands: close
// (22000) and manual (22001).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "client/ActionManager/ActionHost.h"
#include "client/ActionManager/HostLayout.h"
#include "platform/ui/control_host.h"
#include "platform/ui/images.h"
#include "platform/ui/window.h"

class UIHost : public Window {
 public:
  static constexpr UINT kCloseCommand = 22000;
  static constexpr UINT kManualCommand = 22001;
  static constexpr UINT kIconId = 838;
  static constexpr UINT kFirstChildId = 10;

  // Opens the manual for the identity GUID (the hosted control's class); false or an exception
  // when it could not be opened. The window's own launches the stock description web that the
  // class names (StockDescriptionWeb) in the browser.
  using ManualLauncher = std::function<bool(const GUID& id)>;

  // Layouts are read from and written to `layouts` (not owned; it outlives the window). Makes a
  // new identity GUID and loads the icons (resource 838, 16 and 32 pixels).
  explicit UIHost(WindowLayoutStore* layouts);
  ~UIHost() override;

  // TRUE at once when the window exists; otherwise makes the window (overlapped, at (0, 0), 300
  // by 300, owned by parent when given) and gives it its icons.
  BOOL Create(HWND parent, const char* title);

  // The part the action manager drives (no reference added; the window holds one while it lives).
  ActionHost* Site() const;
  const GUID& IdentityGuid() const { return identityGuid_; }
  bool ControlCreated() const { return control_.HasControl(); }
  const ControlHost& Control() const { return control_; }
  void SetManualLauncher(ManualLauncher launcher) { manual_ = std::move(launcher); }

  // Writes the normal rectangle and show command under the identity GUID when the rectangle
  // differs from the stored one.
  void SaveLayout();
  // Makes the control of class clsid and places the window (stored layout, or the control's
  // wishes), then shows it.
  void RestoreLayout(REFCLSID clsid);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  friend class UIHostSite;
  void OnClose();
  void OnManual();
  void OnDestroy();

  WindowLayoutStore* layouts_;
  class UIHostSite* site_ = nullptr;
  GUID identityGuid_{};
  ControlHost control_;
  UINT nextChildId_ = kFirstChildId;
  HICON smallIcon_ = nullptr;
  HICON bigIcon_ = nullptr;
  ManualLauncher manual_;
};
