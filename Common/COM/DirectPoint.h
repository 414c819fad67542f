// DirectPoint: a connection point for one outgoing interface of a user-interface object, whose
// events reach the advised sinks at once, on the object's own thread (the server's Caller queues
// them on threads instead). It is part of its container: its references are the container's.
//
//   class Control : public ComObject<IConnectionPointContainer, ...> {
//     DirectPoint<IControlEvents> events_{this};
//     ...
//     events_.Fire([](IControlEvents* sink) { sink->Clicked(); });
//   };
#pragma once

#include <utility>
#include <vector>

#include "Common/COM/ConnectionEnums.h"
#include "platform/com/connectionpoints.h"

template <class ISink>
class DirectPoint final : public IConnectionPoint {
 public:
  explicit DirectPoint(IConnectionPointContainer* container) : container_(container) {}
  ~DirectPoint() { UnadviseAll(); }
  DirectPoint(const DirectPoint&) = delete;
  DirectPoint& operator=(const DirectPoint&) = delete;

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
  ULONG AddRef() override { return container_->AddRef(); }
  ULONG Release() override { return container_->Release(); }

  HRESULT GetConnectionInterface(IID* iid) override {
    if (!iid) return E_POINTER;
    *iid = IID_OF(ISink);
    return S_OK;
  }
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override {
    if (!out) return E_POINTER;
    *out = container_;
    container_->AddRef();
    return S_OK;
  }
  // Holds the sink's ISink (one reference). CONNECT_E_CANNOTCONNECT for a sink without it.
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
    if (!sink || !cookie) return E_POINTER;
    ISink* typed = nullptr;
    if (FAILED(sink->QueryInterface(IID_OF(ISink), reinterpret_cast<void**>(&typed))) || !typed)
      return CONNECT_E_CANNOTCONNECT;
    sinks_.push_back({++lastCookie_, typed});
    *cookie = lastCookie_;
    return S_OK;
  }
  HRESULT Unadvise(DWORD cookie) override {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it)
      if (it->first == cookie) {
        ISink* gone = it->second;
        sinks_.erase(it);
        gone->Release();
        return S_OK;
      }
    return CONNECT_E_NOCONNECTION;
  }
  HRESULT EnumConnections(IEnumConnections** out) override {
    if (!out) return E_POINTER;
    std::vector<CONNECTDATA> list;
    for (const auto& [cookie, sink] : sinks_) list.push_back(CONNECTDATA{sink, cookie});
    *out = ConnectionEnum::Make(std::move(list), container_);
    return S_OK;
  }

  // Calls `call` with every sink advised now; a sink unadvised meanwhile is still called once
  // (each is held for the call). Failures of the sinks are theirs.
  template <class Call>
  void Fire(Call call) {
    std::vector<ISink*> now;
    for (const auto& entry : sinks_) {
      entry.second->AddRef();
      now.push_back(entry.second);
    }
    for (ISink* sink : now) {
      call(sink);
      sink->Release();
    }
  }

  // Releases every sink.
  void UnadviseAll() {
    auto gone = std::move(sinks_);
    sinks_.clear();
    for (auto& entry : gone) entry.second->Release();
  }

 private:
  IConnectionPointContainer* container_;
  std::vector<std::pair<DWORD, ISink*>> sinks_;
  DWORD lastCookie_ = 0;
};
