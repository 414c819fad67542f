/*
 * Shows the HTML description of one object, named by its id, in a child view that fills the
 * control's window. Either SetObject stores the id and drops the item opened for the old one;
 * ShowDescription then opens an item on demand, reads the description and hands it to the view.
 * The view keeps its text without a window, so the object may be set before or after the window is
 * made.
 */
#include "descriptor/Descriptor/DescriptorCtrl.h"

#include "Common/COM/CoTaskString.h"
#include "Common/GuardedCall.h"
#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "descriptor/Descriptor/DescriptorIds.h"
#include "descriptor/Descriptor/DescriptorResources.h"
#include "platform/ui/window_api.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/TypedHandlers.h"

// ---- The control.

DescriptorCtrl::DescriptorCtrl() : window_(this) {}

// window_ holds a pointer to this control, so its window is destroyed while the control is still
// whole.
DescriptorCtrl::~DescriptorCtrl() { window_.DestroyWindow(); }

void DescriptorCtrl::WindowMade() {
  if (view_.Handle()) return;
  RECT client{0, 0, 0, 0};
  GetClientRect(window_.Handle(), &client);
  view_.Create(window_.Handle(), client, nextChildId_++, WS_CHILD | WS_VISIBLE);
}

void DescriptorCtrl::WindowSized(int width, int height) {
  if (view_.Handle())
    SetWindowPos(view_.Handle(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void DescriptorCtrl::WindowGone() { view_.DestroyWindow(); }

bool DescriptorCtrl::BindItem() {
  // A held item is always one opened for objectId_: a failed Open releases it, and the setters
  // release it when the id changes.
  if (item_.p) return true;
  item_.p = PelServices::CoCreateA<IPelItem>(CLSID_PelItem);
  if (!item_.p) return false;
  if (FAILED(item_->Open(objectId_))) {
    item_.Release();
    return false;
  }
  const HRESULT hr = item_->AggregateHandler(ArkID_String, 0, IID_OF(IStringHandler));
  // A handler that cannot be added is reported but does not fail the binding; if the item then
  // offers no IStringHandler, the placeholder text stays.
  if (FAILED(hr)) REPORT_HRESULT(hr);
  return true;
}

void DescriptorCtrl::ShowDescription() {
  try {
    // What cannot be read is said so: the text of the object shown before never stays.
    description_ = descriptor::kNoContent;
    if (BindItem()) {
      Face<IStringHandler> strings = QueryFace<IStringHandler>(item_.p);
      if (strings.p) {
        CoTaskString text;
        if (SUCCEEDED(strings->StrFromProp(PropID_DescriptionHtml, &text.taskMem))) {
          // The call fills taskMem, and the string must be adopted before text.text can be read.
          text.AdoptTaskMem();
          description_ = text.text;
        }
      }
    }
    view_.SetContent(description_);
    if (view_.Handle()) InvalidateRect(view_.Handle(), nullptr, TRUE);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Setting Descritor Control content.");
  }
}

// IEmbeddedControl

HRESULT DescriptorCtrl::CreateControlWindow(HWND parent, const RECT* rect, UINT id,
                                            IControlSite* site, HWND* window) {
  return GuardedCall("An undescribed exception was caught creating the description window.",
                     [&] { return window_.CreateControlWindow(parent, rect, id, site, window); });
}

HRESULT DescriptorCtrl::DestroyControlWindow() { return window_.DestroyControlWindow(); }

HRESULT DescriptorCtrl::GetControlWindow(HWND* window) { return window_.GetControlWindow(window); }

HRESULT DescriptorCtrl::TakeFocus() {
  if (!view_.Handle()) return E_FAIL;
  SetFocus(view_.Handle());
  return S_OK;
}

HRESULT DescriptorCtrl::TranslateAccelerator(MSG* msg) { return msg ? S_FALSE : E_POINTER; }

// IPelPersist

HRESULT DescriptorCtrl::SetObject(IPropertySet*, GUID id) {
  return GuardedCall("An undescribed exception was caught setting the described object.", [&] {
    // Setting the same id again keeps the open item but reads the description anew, so a changed
    // text shows up.
    if (id != objectId_) item_.Release();
    objectId_ = id;
    ShowDescription();
    return S_OK;
  });
}

// IActionControl

HRESULT DescriptorCtrl::SetObject(IPelItem* item) {
  if (!item) return E_INVALIDARG;
  return GuardedCall("An undescribed exception was caught setting the described item.", [&] {
    GUID id = GUID_NULL;
    const HRESULT hr = item->GetID(&id);
    if (FAILED(hr)) return hr;
    // Only the id is taken from the caller's item; the control opens its own. Unlike the property
    // set overload, the same id does nothing here, not even a fresh read.
    if (id != objectId_) {
      objectId_ = id;
      // Released before ShowDescription, since BindItem would otherwise return at once with the
      // item of the previous object.
      item_.Release();
      ShowDescription();
    }
    return S_OK;
  });
}
