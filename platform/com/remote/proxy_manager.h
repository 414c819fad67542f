// The proxy of one remote object (an object of another process, or of another apartment of this
// one): its identity (QueryInterface for IUnknown answers the manager), its interface proxies,
// and the references this process holds on the object. Proxies are shared by every apartment of
// the process; there is at most one live manager per object.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/remote/frames.h"
#include "platform/com/remote/proxy_stub.h"

namespace tamsel::remote {

class ProxyManager final : public IUnknown {
 public:
  ProxyManager(std::string owner, uint64_t oid);

  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  const std::string& Owner() const { return owner_; }
  uint64_t Oid() const { return oid_; }
  bool Local() const;  // the object lives in this process

  // The interface proxy for iid with a reference. `known`: the object is known to answer iid (it
  // came marshalled as iid), so the object is not asked.
  HRESULT InterfaceFor(REFIID iid, bool known, void** ppv);

  // References on the object that this process now holds through this proxy. Beyond a few, the
  // surplus goes back to the owner at once, so that the count stays small however often the
  // object comes.
  void AddRemoteReferences(uint32_t count);
  // Takes one of them for a reference passed on to someone else (asking the owner for more when
  // this proxy would be left without one); with `lend`, tells the owner that it is passed on to
  // another process, which claims it. S_OK, or the failure of the request for more.
  HRESULT TakeReferenceToPassOn(bool lend);

  bool TryAddRef();  // a reference unless the manager is already being destroyed

 private:
  friend class ProxyTable;
  ~ProxyManager();
  // A one-way frame about `count` of this process's references on the object (Release, Lend).
  void Tell(FrameType type, uint32_t count);

  const std::string owner_;
  const uint64_t oid_;
  std::atomic<LONG> refs_{1};
  std::mutex mutex_;
  uint32_t remoteRefs_ = 0;
  std::vector<std::pair<IID, InterfaceProxy*>> proxies_;
};

// The process's proxies, by object and by interface pointer.
class ProxyTable {
 public:
  // The manager for the object, with a reference (made when there is none).
  ProxyManager* Get(const std::string& owner, uint64_t oid);
  // The manager p belongs to when p is one of this process's proxies, else NULL; no reference.
  ProxyManager* Find(IUnknown* p);
  void Enter(void* itf, ProxyManager* manager);
  // The manager's last reference went.
  void Destroy(ProxyManager* manager);
};

ProxyTable& Proxies();

}  // namespace tamsel::remote
