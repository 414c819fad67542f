// StdAnnotation: the name-and-description editor (class StdPropAnnotation), an embeddable control
// whose window holds the editor's form (StdAnnotationFace). The host names the object through
// IPelPersist::SetObject or IActionControl::SetObject (an item), also before the control's window
// exists (the form binds to it when it is made). While its window lives the control hears the
// property changes and category renames of everything below the root category, whoever made them,
// and has the form read the shown object's name or description again. In a browser's side bar it
// serves IInputObject and IObjectWithSite and reports its focus there. Every method runs on the
// creating thread; no exception leaves one (E_UNEXPECTED).
#pragma once

#include "Common/COM/Face.h"
#include "Common/UI/ControlWindow.h"
#include "Common/UI/InputSiteHolder.h"
#include "client/ActionManager/ActionInterfaces.h"
#include "curator/interfaces/CategoryEvents.h"
#include "descriptor/Descriptor/StdAnnotationFace.h"
#include "platform/com/module/com_object.h"
#include "platform/shell/input_objects.h"
#include "platform/ui/control_embedding.h"
#include "store/interfaces/PelPersist.h"

class StdAnnotation final : public ComObject<IEmbeddedControl, IObjectPropEvents, IPelPersist,
                                             IActionControl, IInputObject, IObjectWithSite>,
                            private ControlWindow::Owner {
 public:
  StdAnnotation();

  // IEmbeddedControl
  HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, IControlSite* site,
                              HWND* window) override;
  HRESULT DestroyControlWindow() override;
  HRESULT GetControlWindow(HWND* window) override;
  HRESULT TakeFocus() override;
  HRESULT TranslateAccelerator(MSG* msg) override;

  // IObjectPropEvents: a change of the shown object is read again; others are ignored.
  HRESULT OnPropChange(GUID objectId, GUID propertyId) override;

  // IPelPersist: SetObject names the object (the set is not used); Commit writes the edits;
  // Revert reads the object again.
  HRESULT SetObject(IPropertySet* set, GUID id) override;
  HRESULT Commit() override;
  HRESULT Revert() override;

  // IActionControl: the identity is not used; SetObject(item) names the item's object
  // (E_INVALIDARG for NULL); no parameters.
  HRESULT SetHostIdentity(IHostIdentity*) override { return S_OK; }
  HRESULT SetObject(IPelItem* item) override;
  HRESULT SetParameter(LONG, LONG) override { return S_OK; }

  // IInputObject
  HRESULT UIActivateIO(BOOL activate, MSG* msg) override;
  HRESULT HasFocusIO() override;
  HRESULT TranslateAcceleratorIO(MSG* msg) override;

  // IObjectWithSite
  HRESULT SetSite(IUnknown* site) override;
  HRESULT GetSite(REFIID iid, void** out) override;

  StdAnnotationFace& Form() { return face_; }
  const GUID& ObjectId() const { return objectId_; }

  // ControlWindow::Owner
  void WindowMade() override;
  void WindowSized(int width, int height) override;
  void WindowGone() override;
  BOOL WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  class ChangeEvents;
  ~StdAnnotation() override;
  void FocusChanged(bool gained);
  void ListenToChanges();
  void StopListening();

  GUID objectId_ = GUID_NULL;
  Face<IPelItem> pendingItem_;  // an item named before the form existed
  StdAnnotationFace face_;
  InputSiteHolder inputSite_;
  bool hasFocus_ = false;
  UINT nextChildId_ = 10;
  ControlWindow window_;
  ChangeEvents* events_ = nullptr;
  Face<IConnectionPointContainer> eventPoints_;  // the root category's
  DWORD eventCookies_[2] = {0, 0};
};
