/*
 * Ties the editing form to its host, to the store's change notices and to the focus. An object
 * named by either SetObject goes straight to the form if that exists; otherwise it waits in
 * objectId_ and pendingItem_ until WindowMade creates the form and binds it. WindowMade also
 * advises a ChangeEvents sink on the root category, whose calls come back through OnPropChange to
 * the form's Refresh. WindowGone takes the sink off again before the form is destroyed.
 */
#include "descriptor/Descriptor/StdAnnotation.h"

#include "Common/COM/IKeepAlive.h"
#include "Common/GuardedCall.h"
#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "descriptor/Descriptor/DescriptorIds.h"
#include "platform/com/connectionpoints.h"
#include "platform/com/messages.h"
#include "platform/ui/window_api.h"
#include "store/interfaces/CoreKinds.h"

namespace {

// The two connection points of the root category the control listens on: a category's rename is
// a tree event, any other object's a property change.
const IID kChangePoints[2] = {IID_OF(IObjectPropEvents), IID_OF(ICategoryTreeEvents)};

}  // namespace

// The sink advised on the root category while the window lives: it passes the changes on to the
// control, and answers the server's pings.
class StdAnnotation::ChangeEvents final
    : public ComObject<IObjectPropEvents, ICategoryTreeEvents, IKeepAlive> {
 public:
  explicit ChangeEvents(StdAnnotation* control) : control_(control) {}
  // Cuts the link to the control, which the sink holds without a reference; a call that arrives
  // later finds NULL and answers S_OK.
  void Forget() { control_ = nullptr; }
  HRESULT OnPropChange(GUID objectId, GUID propertyId) override {
    return control_ ? control_->OnPropChange(objectId, propertyId) : S_OK;
  }
  HRESULT OnNameChange(ICategory* category, const char*, const char*) override {
    // A rename arrives with the category itself, so it is turned into a change of PropID_Name for
    // the category's id and takes the same path as any other property change.
    GUID id = GUID_NULL;
    if (control_ && category && SUCCEEDED(category->GetID(&id)))
      return control_->OnPropChange(id, PropID_Name);
    return S_OK;
  }
  HRESULT OnCategoryAdd(ICategory*, GUID) override { return S_OK; }
  HRESULT OnCategoryForget(ICategory*, GUID) override { return S_OK; }
  HRESULT Ping() override { return S_OK; }

 private:
  StdAnnotation* control_;
};

// ---- The control.

StdAnnotation::StdAnnotation() : window_(this) {
  face_.SetFocusReport([this](bool gained) { FocusChanged(gained); });
}

// The window is destroyed here, while the form and the other members its callbacks use still
// exist. StopListening may run a second time: it leaves cookies of 0 and a NULL sink, on which it
// does nothing.
StdAnnotation::~StdAnnotation() {
  window_.DestroyWindow();
  StopListening();
  inputSite_.Release();
}

// Without a form there is nothing to bind or refresh, so a failed creation also leaves the control
// not listening. A waiting item goes before objectId_, which SetObject(item) sets as well.
void StdAnnotation::WindowMade() {
  RECT client{0, 0, 0, 0};
  GetClientRect(window_.Handle(), &client);
  if (!face_.CreateForm(window_.Handle(), client, nextChildId_++,
                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN))
    return;
  // What was named before the form existed is shown now.
  if (pendingItem_.p)
    face_.BindToItem(pendingItem_.p);
  else if (objectId_ != GUID_NULL)
    face_.BindToId(objectId_);
  pendingItem_.Release();
  ListenToChanges();
}

void StdAnnotation::WindowSized(int width, int height) {
  if (face_.Handle())
    SetWindowPos(face_.Handle(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Listening ends first, so that no notice comes through the sink while the form commits and is
// destroyed.
void StdAnnotation::WindowGone() {
  StopListening();
  face_.DestroyWindow();  // commits
  hasFocus_ = false;
}

// The control's own window has nothing to type into, so focus given to it moves on to an edit of
// the form.
BOOL StdAnnotation::WindowMessage(UINT message, WPARAM, LPARAM, LRESULT* result) {
  if (message != WM_SETFOCUS) return FALSE;
  TakeFocus();
  *result = 0;
  return TRUE;
}

// Listening is optional: with no server, root category or connection points the form still works,
// but is not told of changes made elsewhere.
void StdAnnotation::ListenToChanges() {
  try {
    Face<ICurator> server = PelServices().GetCurator();
    Face<ICategory> root;
    if (!server.p || FAILED(server->GetRootCategory(&root.p)) || !root.p) return;
    eventPoints_ = QueryFace<IConnectionPointContainer>(root.p);
    if (!eventPoints_.p) return;
    events_ = new ChangeEvents(this);
    // The control's own reference, given back in StopListening; the connection points take theirs
    // in Advise.
    events_->AddRef();
    for (int i = 0; i < 2; ++i) {
      Face<IConnectionPoint> point;
      // A pointer left by a failed lookup is dropped without a release, and the other point is
      // still tried.
      if (FAILED(eventPoints_->FindConnectionPoint(kChangePoints[i], &point.p)) || !point.p) {
        point.p = nullptr;
        continue;
      }
      // Both points get the same object; the cast picks one of its several IUnknown bases, and
      // each point asks it for the interface it needs. A cookie of 0 means not advised.
      if (FAILED(point->Advise(static_cast<IObjectPropEvents*>(events_), &eventCookies_[i])))
        eventCookies_[i] = 0;
    }
    if (!eventCookies_[0] && !eventCookies_[1]) StopListening();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught listening to property changes.");
  }
}

void StdAnnotation::StopListening() {
  for (int i = 0; i < 2; ++i) {
    // The try stands inside the loop so that a failure at one point does not keep the other from
    // being unadvised.
    try {
      Face<IConnectionPoint> point;
      if (eventCookies_[i] && eventPoints_.p &&
          SUCCEEDED(eventPoints_->FindConnectionPoint(kChangePoints[i], &point.p)) && point.p)
        point->Unadvise(eventCookies_[i]);
      else
        point.p = nullptr;
    } catch (...) {
    }
    eventCookies_[i] = 0;
  }
  eventPoints_.Release();
  if (events_) {
    // A connection point whose Unadvise failed may still hold the sink, so it must forget the
    // control before the control's reference goes.
    events_->Forget();
    events_->Release();
    events_ = nullptr;
  }
}

void StdAnnotation::FocusChanged(bool gained) {
  hasFocus_ = gained;
  window_.ReportFocus(gained);
  inputSite_.ReportFocus(NonDelegatingUnknown(), gained);
}

// IEmbeddedControl

HRESULT StdAnnotation::CreateControlWindow(HWND parent, const RECT* rect, UINT id,
                                           IControlSite* site, HWND* window) {
  return GuardedCall("An undescribed exception was caught creating the editor's window.",
                     [&] { return window_.CreateControlWindow(parent, rect, id, site, window); });
}

HRESULT StdAnnotation::DestroyControlWindow() { return window_.DestroyControlWindow(); }

HRESULT StdAnnotation::GetControlWindow(HWND* window) { return window_.GetControlWindow(window); }

// The name edit comes first, but it is disabled when the user may not rename the object; the
// description edit takes the focus then.
HRESULT StdAnnotation::TakeFocus() {
  HWND edit = face_.GetDlgItem(descriptor::kNameEdit);
  if (edit && !IsWindowEnabled(edit)) edit = face_.GetDlgItem(descriptor::kDescriptionEdit);
  if (!edit) return E_FAIL;
  SetFocus(edit);
  return S_OK;
}

HRESULT StdAnnotation::TranslateAccelerator(MSG* msg) {
  if (!msg) return E_POINTER;
  return face_.Handle() && face_.PreTranslateMessage(msg) ? S_OK : S_FALSE;
}

// IObjectPropEvents

HRESULT StdAnnotation::OnPropChange(GUID objectId, GUID propertyId) {
  return GuardedCall("An undescribed exception was caught refreshing a property.", [&] {
    // GUID_NULL is ruled out because objectId_ has that value until an object is named, and the
    // two would match.
    if (objectId == objectId_ && objectId != GUID_NULL) face_.Refresh(propertyId);
    return S_OK;
  });
}

// IPelPersist

HRESULT StdAnnotation::SetObject(IPropertySet*, GUID id) {
  return GuardedCall("An undescribed exception was caught setting the edited object.", [&] {
    objectId_ = id;
    // An item named earlier must go, or WindowMade would prefer it to this newer id.
    pendingItem_.Release();
    if (face_.Handle()) face_.BindToId(id);
    return S_OK;
  });
}

HRESULT StdAnnotation::Commit() {
  return GuardedCall("An undescribed exception was caught committing the edits.", [&] {
    face_.Commit();
    return S_OK;
  });
}

HRESULT StdAnnotation::Revert() {
  try {
    face_.Load();
  } catch (...) {
  }
  return S_OK;
}

// IActionControl

HRESULT StdAnnotation::SetObject(IPelItem* item) {
  if (!item) return E_INVALIDARG;
  return GuardedCall("An undescribed exception was caught setting the edited item.", [&] {
    GUID id = GUID_NULL;
    const HRESULT hr = item->GetID(&id);
    if (FAILED(hr)) return hr;
    // Set only after GetID has succeeded, so a failing item leaves the object named before in
    // place.
    objectId_ = id;
    if (face_.Handle()) {
      face_.BindToItem(item);
      pendingItem_.Release();
    } else {
      pendingItem_ = item;
    }
    return S_OK;
  });
}

// IInputObject

HRESULT StdAnnotation::UIActivateIO(BOOL activate, MSG*) {
  if (activate) TakeFocus();
  return S_OK;
}

HRESULT StdAnnotation::HasFocusIO() { return hasFocus_ ? S_OK : S_FALSE; }

HRESULT StdAnnotation::TranslateAcceleratorIO(MSG* msg) {
  if (!msg) return E_POINTER;
  // The form gets the key first; only a key it does not use is translated into character messages.
  if (face_.Handle() && face_.PreTranslateMessage(msg)) return S_OK;
  return ::TranslateMessage(msg) ? S_OK : S_FALSE;
}

// IObjectWithSite

HRESULT StdAnnotation::SetSite(IUnknown* site) { return inputSite_.SetSite(site); }

HRESULT StdAnnotation::GetSite(REFIID iid, void** out) { return inputSite_.GetSite(iid, out); }
