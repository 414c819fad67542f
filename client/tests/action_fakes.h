// Stand-ins for the actions' tests: a control with the two action connection points (or only
// one), an import engine that records what it is asked, and a host of item actions.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/COM/Face.h"
#include "client/ActionManager/ActionHost.h"
#include "client/ActionManager/ActionInterfaces.h"
#include "client/DataHandling/ImportEngine.h"
#include "platform/com/connectionpoints.h"
#include "testsupport/stack_object.h"

namespace clienttest {

// One outgoing interface of the control: its sinks, queried for that interface.
class ActionPoint final : public tamsel::testing::StackObject<IConnectionPoint> {
 public:
  explicit ActionPoint(const IID& iid) : iid_(iid) {}
  ~ActionPoint() {
    for (auto& [cookie, sink] : sinks) sink->Release();
  }
  HRESULT GetConnectionInterface(IID* iid) override {
    *iid = iid_;
    return S_OK;
  }
  HRESULT GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
    IUnknown* events = nullptr;
    if (!sink || FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&events))))
      return CONNECT_E_CANNOTCONNECT;
    ++advised;
    *cookie = ++last_;
    sinks[*cookie] = events;
    return S_OK;
  }
  HRESULT Unadvise(DWORD cookie) override {
    auto it = sinks.find(cookie);
    if (it == sinks.end()) return CONNECT_E_NOCONNECTION;
    it->second->Release();
    sinks.erase(it);
    return S_OK;
  }
  HRESULT EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  // The first sink, as the interface of this point (no reference added).
  template <class I>
  I* Sink() const {
    return sinks.empty() ? nullptr : static_cast<I*>(sinks.begin()->second);
  }

  std::map<DWORD, IUnknown*> sinks;
  int advised = 0;

 private:
  IID iid_;
  DWORD last_ = 0;
};

// A control that fires actions: the connection points it was made with.
class ActionControl final : public tamsel::testing::StackObject<IConnectionPointContainer> {
 public:
  ActionControl(bool confirm, bool notify) {
    if (confirm) confirm_ = std::make_unique<ActionPoint>(IID_OF(IActionConfirm));
    if (notify) notify_ = std::make_unique<ActionPoint>(IID_OF(IActionNotify));
  }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
    *out = nullptr;
    ActionPoint* point = iid == IID_OF(IActionConfirm)  ? confirm_.get()
                         : iid == IID_OF(IActionNotify) ? notify_.get()
                                                        : nullptr;
    if (!point) return CONNECT_E_NOCONNECTION;
    point->AddRef();
    *out = point;
    return S_OK;
  }
  IActionNotify* Notifier() const { return notify_ ? notify_->Sink<IActionNotify>() : nullptr; }
  IActionConfirm* Confirmer() const {
    return confirm_ ? confirm_->Sink<IActionConfirm>() : nullptr;
  }
  ActionPoint* ConfirmPoint() const { return confirm_.get(); }
  ActionPoint* NotifyPoint() const { return notify_.get(); }

 private:
  std::unique_ptr<ActionPoint> confirm_;
  std::unique_ptr<ActionPoint> notify_;
};

// An import that records its calls and gives the entries it is told to.
class RecordingImport final : public ImportEngine {
 public:
  HRESULT MakeObjects(IDataObject*) override { return Make("MakeObjects"); }
  HRESULT MakeObjectsFromClipboard() override { return Make("MakeObjectsFromClipboard"); }
  void ShowProgress() override { calls->push_back("ShowProgress"); }
  void CloseProgress() override { calls->push_back("CloseProgress"); }
  void Reset() override {
    calls->push_back("Reset");
    ImportEngine::Reset();
  }

  std::vector<std::string>* calls = nullptr;  // shared with the test, which outlives the engine
  std::vector<DataEntry> gives;
  HRESULT result = S_OK;
  // Runs inside the next import, after the entries were made.
  std::function<void()> during;

 private:
  HRESULT Make(const char* what) {
    calls->push_back(what);
    for (const DataEntry& entry : gives) AddEntry(entry.id, entry.kind);
    // Runs once: what it does may start another import.
    if (std::function<void()> run = std::exchange(during, nullptr)) run();
    return result;
  }
};

// A host of item actions that does what the test sets.
class FakeHost final : public ActionHost {
 public:
  FakeHost() : identity_(HostIdentity::Make()) { control = &plainControl; }

  HostIdentity* GetIdentity() override { return identity_; }
  BOOL CanHost(REFCLSID) override { return canHost; }
  BOOL Host(const ActionPair& pair, REFCLSID clsid) override {
    hosted = clsid;
    if (!hosts) return FALSE;
    shown.push_back(pair);
    return TRUE;
  }
  BOOL Unhost(const ActionPair& pair) override {
    if (onUnhost) onUnhost(pair);
    if (!unhosts) return FALSE;
    if (Manager()) Manager()->ItemActionEnded(pair);
    return TRUE;
  }
  Face<IUnknown> GetControl(const ActionPair&) override { return Face<IUnknown>(control); }
  void Activate() override { ++activations; }

  BOOL canHost = TRUE;
  BOOL hosts = TRUE;
  BOOL unhosts = TRUE;
  CLSID hosted = GUID_NULL;
  std::vector<ActionPair> shown;
  tamsel::testing::StackObject<IUnknown> plainControl;
  IUnknown* control;  // what GetControl gives; plainControl at first
  int activations = 0;
  std::function<void(const ActionPair&)> onUnhost;

 private:
  ~FakeHost() override { identity_->Release(); }
  HostIdentity* identity_;
};

}  // namespace clienttest
