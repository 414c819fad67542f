// DescriptorCtrl: the description control, an embeddable control that shows one stored object's
// formatted description (PropID_DescriptionHtml), read-only, in its DescriptionView. The host
// names the object through IPelPersist::SetObject or IActionControl::SetObject (an item); the
// object is opened at the next showing and let go when another is named. An object whose
// description cannot be read shows "No content available", never the description of the object
// shown before. Every method runs on the creating thread; no exception leaves one.
#pragma once

#include <string>

#include "Common/COM/Face.h"
#include "Common/UI/ControlWindow.h"
#include "client/ActionManager/ActionInterfaces.h"
#include "descriptor/Descriptor/DescriptionView.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/control_embedding.h"
#include "store/interfaces/PelItem.h"
#include "store/interfaces/PelPersist.h"

class DescriptorCtrl final : public ComObject<IEmbeddedControl, IPelPersist, IActionControl>,
                             private ControlWindow::Owner {
 public:
  DescriptorCtrl();

  // IEmbeddedControl
  HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, IControlSite* site,
                              HWND* window) override;
  HRESULT DestroyControlWindow() override;
  HRESULT GetControlWindow(HWND* window) override;
  HRESULT TakeFocus() override;
  HRESULT TranslateAccelerator(MSG* msg) override;

  // IPelPersist: SetObject names the object (the property set is not used) and shows its
  // description, also for the object shown; Commit S_OK, Revert S_FALSE (nothing to keep).
  HRESULT SetObject(IPropertySet* set, GUID id) override;
  HRESULT Commit() override { return S_OK; }
  HRESULT Revert() override { return S_FALSE; }

  // IActionControl: the host's identity is not used; SetObject(item) names the item's object
  // (E_INVALIDARG for NULL) and shows it unless it is the one shown; no parameters (S_OK).
  HRESULT SetHostIdentity(IHostIdentity*) override { return S_OK; }
  HRESULT SetObject(IPelItem* item) override;
  HRESULT SetParameter(LONG, LONG) override { return S_OK; }

  DescriptionView& View() { return view_; }
  const GUID& ObjectId() const { return objectId_; }
  const std::string& Description() const { return description_; }

  // ControlWindow::Owner
  void WindowMade() override;
  void WindowSized(int width, int height) override;
  void WindowGone() override;

 private:
  ~DescriptorCtrl() override;
  // Opens the object when none is held, with its string handler; whether one is held.
  bool BindItem();
  void ShowDescription();

  GUID objectId_ = GUID_NULL;
  Face<IPelItem> item_;
  std::string description_;
  DescriptionView view_;
  UINT nextChildId_ = 10;
  ControlWindow window_;
};
