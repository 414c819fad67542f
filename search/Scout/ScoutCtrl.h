// ScoutCtrl: the search control, an embeddable control (platform/ui/control_embedding.h) whose
// window holds the search dialog (SearchFace). It opens its session with the database server when
// it is made ("Tamsel Protocol"); a user who declines to create a missing database leaves it
// without one. In a browser's side bar it also serves IInputObject and IObjectWithSite, and it
// lists its property page (ISpecifyPropertyPages). Every method runs on the creating thread; no
// exception leaves one.
#pragma once

#include <memory>

#include "Common/UI/ControlWindow.h"
#include "Common/UI/InputSiteHolder.h"
#include "client/CuratorSessionFace.h"
#include "platform/com/module/com_object.h"
#include "platform/shell/input_objects.h"
#include "platform/ui/control_embedding.h"
#include "platform/ui/property_pages.h"
#include "search/Scout/SearchFace.h"

class ScoutCtrl final
    : public ComObject<IEmbeddedControl, IInputObject, IObjectWithSite, ISpecifyPropertyPages>,
      private ControlWindow::Owner {
 public:
  // The largest size the control asks its host for.
  static constexpr int kMaxWidth = 640;
  static constexpr int kMaxHeight = 400;

  ScoutCtrl();

  // IEmbeddedControl
  HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, IControlSite* site,
                              HWND* window) override;
  HRESULT DestroyControlWindow() override;
  HRESULT GetControlWindow(HWND* window) override;
  HRESULT TakeFocus() override;
  HRESULT TranslateAccelerator(MSG* msg) override;

  // IInputObject
  HRESULT UIActivateIO(BOOL activate, MSG* msg) override;
  HRESULT HasFocusIO() override;
  HRESULT TranslateAcceleratorIO(MSG* msg) override;

  // IObjectWithSite
  HRESULT SetSite(IUnknown* site) override;
  HRESULT GetSite(REFIID iid, void** out) override;

  // ISpecifyPropertyPages: the one page, CLSID_ScoutPropPage.
  HRESULT GetPages(CAUUID* pages) override;

  SearchFace& Face() { return face_; }
  bool HasSession() const { return sessionOpen_; }

  // ControlWindow::Owner
  void WindowMade() override;
  void WindowSized(int width, int height) override;
  void WindowGone() override;
  BOOL WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  ~ScoutCtrl() override;
  void FocusChanged(bool gained);

  UINT nextChildId_ = 10;
  CuratorSessionFace session_;
  SearchFace face_;
  bool sessionOpen_ = false;
  InputSiteHolder inputSite_;
  ControlWindow window_;
};
