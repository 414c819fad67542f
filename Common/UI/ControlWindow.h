// ControlWindow: the window of an embeddable control (platform/ui/control_embedding.h) with the
// site it keeps while the window lives: the three window calls of IEmbeddedControl, the control's
// focus reports to its site, and what the window lives through passed to the control (made,
// sized, gone, and any message it wants first).
#pragma once

#include "platform/ui/control_embedding.h"
#include "platform/ui/window.h"

class ControlWindow final : public Window {
 public:
  class Owner {
   public:
    // After the window was made: the control makes what fills it.
    virtual void WindowMade() = 0;
    virtual void WindowSized(int width, int height) = 0;
    // The window is being destroyed (the site is let go after this).
    virtual void WindowGone() = 0;
    // A message before the window's default handling; TRUE handles it with *result.
    virtual BOOL WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
      (void)message, (void)wParam, (void)lParam, (void)result;
      return FALSE;
    }

   protected:
    ~Owner() = default;
  };

  explicit ControlWindow(Owner* owner) : owner_(owner) {}
  ~ControlWindow() override;

  // IEmbeddedControl::CreateControlWindow: E_INVALIDARG for a NULL out pointer, a parent that is
  // no window or a NULL rectangle; E_UNEXPECTED when the window exists; E_FAIL when it cannot be
  // made (the site is then not kept).
  HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, IControlSite* site,
                              HWND* window);
  // S_FALSE without a window.
  HRESULT DestroyControlWindow();
  HRESULT GetControlWindow(HWND* window);

  // Tells the site that the focus entered or left the control (nothing without a site).
  void ReportFocus(bool gained);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LetSiteGo();

  Owner* owner_;
  IControlSite* site_ = nullptr;
};
