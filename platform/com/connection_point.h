// ConnectionPoint: one connection point of an object, for its outgoing interface Sink (a control's
// events to its hosts): sinks advise and unadvise by cookie, and the object fires calls at all of
// them at once, on its own thread. It lives inside its object (its container) and counts its
// references on it.
//
//   class Control : public ComObject<IControl, IConnectionPointContainer> {
//     ConnectionPoint<IControlEvents> events_{this};
//     ...
//     events_.Fire([&](IControlEvents* sink) { sink->Clicked(x, y); });
//   };
#pragma once

#include <utility>
#include <vector>

#include "platform/com/connectionpoints.h"
#include "platform/com/list_enum.h"

template <class Sink>
class ConnectionPoint final : public IConnectionPoint {
 public:
  // owner: the object (its IConnectionPointContainer) whose references this point counts on.
  explicit ConnectionPoint(IConnectionPointContainer* owner) : owner_(owner) {}
  ~ConnectionPoint() { UnadviseAll(); }
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_OF(IConnectionPoint)) {
      *ppv = static_cast<IConnectionPoint*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }

  HRESULT GetConnectionInterface(IID* iid) override {
    if (!iid) return E_POINTER;
    *iid = IID_OF(Sink);
    return S_OK;
  }
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override {
    if (!container) return E_POINTER;
    *container = owner_;
    owner_->AddRef();
    return S_OK;
  }
  // Holds the sink's Sink (one reference). CONNECT_E_CANNOTCONNECT for a sink without it.
  HRESULT Advise(IUnknown* unknown, DWORD* cookie) override {
    if (!unknown || !cookie) return E_POINTER;
    *cookie = 0;
    Sink* sink = nullptr;
    if (FAILED(QueryInterfaceOf(unknown, &sink)) || !sink) return CONNECT_E_CANNOTCONNECT;
    *cookie = ++lastCookie_;
    sinks_.push_back({*cookie, sink});
    return S_OK;
  }
  HRESULT Unadvise(DWORD cookie) override {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first != cookie) continue;
      Sink* sink = it->second;
      sinks_.erase(it);
      sink->Release();
      return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
  }
  HRESULT EnumConnections(IEnumConnections** connections) override {
    if (!connections) return E_POINTER;
    std::vector<CONNECTDATA> items;
    for (const auto& [cookie, sink] : sinks_) items.push_back({sink, cookie});
    *connections = ConnectionEnum::Make(std::move(items), owner_);
    return S_OK;
  }

  // Calls call(sink) for every sink advised now; sinks may advise, unadvise or release the
  // object meanwhile (each is held for its call, so one unadvised meanwhile is still called once).
  // Failures of the sinks are theirs.
  template <class Call>
  void Fire(Call&& call) {
    std::vector<Sink*> now;
    for (const auto& entry : sinks_) {
      entry.second->AddRef();
      now.push_back(entry.second);
    }
    for (Sink* sink : now) {
      call(sink);
      sink->Release();
    }
  }

  // Releases every sink.
  void UnadviseAll() {
    std::vector<std::pair<DWORD, Sink*>> gone;
    gone.swap(sinks_);
    for (auto& entry : gone) entry.second->Release();
  }

 private:
  IConnectionPointContainer* owner_;
  std::vector<std::pair<DWORD, Sink*>> sinks_;
  DWORD lastCookie_ = 0;
};
