// Caller: a connection point for one outgoing interface, part of the object that contains it
// (it lives and dies with its container; its own count never frees it). Every advised sink has a
// caller thread (CallerThreadHolder), keyed by the sink pointer passed to Advise; Fire only queues
// a copy of the notification on each sink's thread. A sink that is the container itself (a
// handler aggregated into it, listening to its own object) lives on the container's thread: its
// caller has no thread, and that thread delivers its notifications (CallerThreadHolder::
// DeliverHere). An advised sink holds a reference on the
// container until it is unadvised, when the container counted it (a container that nobody holds
// at the time of the advise, whose AddRef answers 0, did not). Used on the container's apartment.
#pragma once

#include <atomic>
#include <unordered_set>

#include "Common/COM/NotificationBase.h"
#include "Common/Ptr.h"
#include "Common/ValMap.h"
#include "platform/com/connectionpoints.h"

class Caller final : public IConnectionPoint {
 public:
  // container: not a counted reference.
  Caller(IConnectionPointContainer* container, const IID& iid);
  // Close, then the sinks map goes.
  ~Caller();
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  // IUnknown: IUnknown and IConnectionPoint. AddRef answers 0 while the count is negative.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IConnectionPoint
  HRESULT GetConnectionInterface(IID* out) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override;
  // E_POINTER for NULL arguments; CONNECT_E_CANNOTCONNECT (reported) for a sink without the
  // interface. Cookies count up from 1.
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  // CONNECT_E_NOCONNECTION for a cookie that is not advised.
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumConnections(IEnumConnections** out) override;

  const IID& Iid() const { return iid_; }
  // Queues the notification for every advised sink when it is for this interface. A sink whose
  // thread has ended is reported and hears nothing until it is advised again.
  void Fire(const Ptr<NotificationBase>& notification);
  // Cuts off every proxy that clients hold on this connection point (later calls answer
  // RPC_E_DISCONNECTED).
  void Disconnect();
  // Disconnect, and every advised sink is released (its thread loses the connection). The
  // container's references taken by Advise are not given back: the container is going.
  void Close();
  // Every connection is unadvised: its sink and the container's reference taken by Advise are
  // released. The caller must hold its own reference on the container.
  void UnadviseAll();

 private:
  // Whether the sink is the container (the same identity).
  bool IsContainer(IUnknown* sink);

  IConnectionPointContainer* container_;
  std::atomic<LONG> refs_{0};
  ValMap<DWORD, IUnknown*> sinks_;
  std::unordered_set<DWORD> uncounted_;  // cookies whose container reference was not counted
  DWORD nextCookie_ = 1;
  IID iid_;
};
