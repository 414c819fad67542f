// NotificationBase: the base of every notification queued for a caller thread. A notification
// names the sink interface it is for and calls one method of it (Invoke); Fire asks the sink for
// that interface and invokes it, deciding whether the sink is still worth calling. Each posting
// queues its own copy (Clone). Held through Ptr.
#pragma once

#include <atomic>

#include "Common/Ptr.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/unknown.h"

// The sink answered that it is gone, or did not answer in time: its thread ends. RPC_E_SERVER_DIED
// is how a peer that went away answers on some runtimes, RPC_E_DISCONNECTED on ours.
inline bool IsSinkCutOff(HRESULT hr) {
  return hr == RPC_E_SERVER_DIED || hr == RPC_E_DISCONNECTED || hr == RPC_E_TIMEOUT;
}

class NotificationBase {
 public:
  virtual ~NotificationBase() = default;

  // Calls the sink. A sink without the interface is reported and skipped (E_NOINTERFACE); any other
  // failure of its QueryInterface, or a cut-off answer of the call, is reported and throws
  // QuietError (the caller thread ends). A call answering PEL_E_RETRY is repeated while *running
  // (when given) holds; other failures are reported and the thread goes on. Exceptions other than
  // QuietError are reported and swallowed.
  virtual void Fire(IUnknown* sink, const std::atomic<bool>* running = nullptr);
  // A copy with an id of its own.
  virtual Ptr<NotificationBase> Clone() const = 0;
  // The sink method, called with the interface of Iid().
  virtual HRESULT Invoke(IUnknown* itf) = 0;

  WORD Id() const { return id_; }
  const IID& Iid() const { return iid_; }

  std::atomic<LONG> refCount{0};

 protected:
  explicit NotificationBase(const IID& iid);
  NotificationBase(const NotificationBase& other);
  NotificationBase& operator=(const NotificationBase&) = delete;

 private:
  WORD id_;
  IID iid_;
};
