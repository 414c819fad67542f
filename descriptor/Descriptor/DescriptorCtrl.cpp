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

// ---- The window.

DescriptorWnd::~DescriptorWnd() { DestroyWindow(); }

LRESULT DescriptorWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (Window::WindowProc(message, wParam, lParam) == -1) return -1;
      control_->WindowMade();
      return 0;
    case WM_SIZE:
      Window::WindowProc(message, wParam, lParam);
      control_->WindowSized(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_DESTROY:
      control_->WindowGone();
      break;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}

// ---- The control.

DescriptorCtrl::DescriptorCtrl() : window_(this) {}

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

void DescriptorCtrl::WindowGone() {
  view_.DestroyWindow();
  if (site_) site_->Release();
  site_ = nullptr;
}

bool DescriptorCtrl::BindItem() {
  if (item_.p) return true;
  item_.p = PelServices::CoCreateA<IPelItem>(CLSID_PelItem);
  if (!item_.p) return false;
  if (FAILED(item_->Open(objectId_))) {
    item_.Release();
    return false;
  }
  const HRESULT hr = item_->AggregateHandler(ArkID_String, 0, IID_OF(IStringHandler));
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
  return GuardedCall("An undescribed exception was caught creating the description window.", [&] {
    if (!window) return E_INVALIDARG;
    *window = nullptr;
    if (!IsWindow(parent) || !rect) return E_INVALIDARG;
    if (window_.Handle()) return E_UNEXPECTED;
    site_ = site;
    if (site_) site_->AddRef();
    if (!window_.Create(parent, *rect, id,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)) {
      if (site_) site_->Release();
      site_ = nullptr;
      return E_FAIL;
    }
    *window = window_.Handle();
    return S_OK;
  });
}

HRESULT DescriptorCtrl::DestroyControlWindow() {
  if (!window_.Handle()) return S_FALSE;
  window_.DestroyWindow();
  return S_OK;
}

HRESULT DescriptorCtrl::GetControlWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_.Handle();
  return S_OK;
}

HRESULT DescriptorCtrl::TakeFocus() {
  if (!view_.Handle()) return E_FAIL;
  SetFocus(view_.Handle());
  return S_OK;
}

HRESULT DescriptorCtrl::TranslateAccelerator(MSG* msg) { return msg ? S_FALSE : E_POINTER; }

// IPelPersist

HRESULT DescriptorCtrl::SetObject(IPropertySet*, GUID id) {
  return GuardedCall("An undescribed exception was caught setting the described object.", [&] {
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
    if (id != objectId_) {
      objectId_ = id;
      item_.Release();
      ShowDescription();
    }
    return S_OK;
  });
}
