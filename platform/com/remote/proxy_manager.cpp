/*
 * Stands in for objects of other processes and apartments and carries method calls to them.
 * ProxyTable finds or makes the manager for an owner and object id; the manager collects interface
 * proxies and counts the references its owner has charged to this process; a Call sends one
 * request frame and waits for its reply. The table's maps share one mutex, while each manager
 * guards its remote count and interface list with its own. Questions to the owner go through
 * Transact, notices about references go one way through Tell. When a manager's local count reaches
 * zero, the table forgets it and its remote references go back.
 */
#include "platform/com/remote/proxy_manager.h"

#include <unistd.h>

#include <unordered_map>
#include <utility>

#include "platform/base/threads.h"
#include "platform/com/remote/exports.h"
#include "platform/com/remote/frame_buffers.h"
#include "platform/com/remote/frames.h"
#include "platform/com/remote/router.h"

namespace tamsel::remote {

namespace {

// How many references a proxy asks for when it passes one on and would be left without.
constexpr uint32_t kReferenceBatch = 4;
// The most references a proxy keeps; the surplus goes back to the owner.
constexpr uint32_t kMostReferencesKept = 64;

// An object id means something only together with its owner, so both make up the key.
struct ObjectKey {
  std::string owner;
  uint64_t oid;
  bool operator==(const ObjectKey& o) const { return oid == o.oid && owner == o.owner; }
};
struct ObjectKeyHash {
  size_t operator()(const ObjectKey& k) const {
    return std::hash<std::string>()(k.owner) ^ std::hash<uint64_t>()(k.oid);
  }
};

// One mutex covers both maps. The manager pointers in them carry no reference, so a manager has to
// be taken out before it is deleted.
struct ProxyState {
  std::mutex mutex;
  std::unordered_map<ObjectKey, ProxyManager*, ObjectKeyHash> byObject;
  std::unordered_map<const void*, ProxyManager*> byInterface;
};
ProxyState& State() {
  static ProxyState* state = new ProxyState;  // proxies may be released during process exit
  return *state;
}

}  // namespace

ProxyTable& Proxies() {
  static ProxyTable table;
  return table;
}

ProxyManager* ProxyTable::Get(const std::string& owner, uint64_t oid) {
  ProxyState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // An object seen for the first time gets a null slot here, filled below under the same lock, so
  // two threads cannot both make a manager for it.
  ProxyManager*& slot = s.byObject[{owner, oid}];
  // TryAddRef fails when the old manager's count has already reached zero and it is on its way to
  // Destroy. The slot then gets a new manager, whose initial count of one is the caller's
  // reference.
  if (slot && slot->TryAddRef()) return slot;
  slot = new ProxyManager(owner, oid);
  s.byInterface[static_cast<IUnknown*>(slot)] = slot;
  return slot;
}

// Compares addresses only and never calls through p. The answer stays good while the caller keeps
// its own reference on p.
ProxyManager* ProxyTable::Find(IUnknown* p) {
  ProxyState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.byInterface.find(p);
  return it == s.byInterface.end() ? nullptr : it->second;
}

void ProxyTable::Enter(void* itf, ProxyManager* manager) {
  ProxyState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.byInterface[itf] = manager;
}

void ProxyTable::Destroy(ProxyManager* m) {
  ProxyState& s = State();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.byObject.find({m->owner_, m->oid_});
    // Get may have put a newer manager for the same object in this slot meanwhile; that entry must
    // stay.
    if (it != s.byObject.end() && it->second == m) s.byObject.erase(it);
    // These addresses must leave the map before the memory is freed, or Find could take a later
    // object at the same address for a proxy.
    s.byInterface.erase(static_cast<IUnknown*>(m));
    for (auto& [iid, proxy] : m->proxies_) s.byInterface.erase(proxy->Interface());
  }
  // Sent after the table is unlocked, so that other threads' lookups do not wait for the
  // connection. It has to precede the delete, as Tell uses the manager's owner and id.
  if (m->remoteRefs_) m->Tell(FrameType::Release, m->remoteRefs_);
  delete m;
}

ProxyManager::ProxyManager(std::string owner, uint64_t oid) : owner_(std::move(owner)), oid_(oid) {}

ProxyManager::~ProxyManager() {
  for (auto& [iid, proxy] : proxies_) delete proxy;
}

bool ProxyManager::Local() const { return owner_ == SelfEndpoint(); }

// The payload is the object id followed by the count. No reply comes, so the caller does not learn
// whether the frame arrived.
void ProxyManager::Tell(FrameType type, uint32_t count) {
  FrameBuffer frame = NewFrame();
  WireWriter w;
  w.Pod(oid_);
  w.Pod(count);
  frame.insert(frame.end(), w.buffer().begin(), w.buffer().end());
  SendOneWay(owner_, type, frame);
}

// Raises the count only from a positive value. A failed exchange reloads n, so a count that drops
// to zero meanwhile ends the loop instead of being revived.
bool ProxyManager::TryAddRef() {
  LONG n = refs_.load();
  while (n > 0)
    if (refs_.compare_exchange_weak(n, n + 1)) return true;
  return false;
}

ULONG ProxyManager::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG ProxyManager::Release() {
  const LONG left = --refs_;
  // Destroy deletes the manager, so nothing after this line may touch a member.
  if (left == 0) Proxies().Destroy(this);
  return static_cast<ULONG>(left);
}

HRESULT ProxyManager::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // IUnknown is answered with the manager itself, so every interface proxy of one object gives the
  // same identity pointer.
  if (iid == IID_IUnknown) {
    AddRef();
    *ppv = static_cast<IUnknown*>(this);
    return S_OK;
  }
  return InterfaceFor(iid, false, ppv);
}

// Looks for an existing interface proxy, then asks the owner unless the interface is known, then
// makes one. The mutex is not held across the round trip, which is why the list is searched again
// afterwards.
HRESULT ProxyManager::InterfaceFor(REFIID iid, bool known, void** ppv) {
  *ppv = nullptr;
  if (iid == IID_IUnknown) return QueryInterface(iid, ppv);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [have, proxy] : proxies_) {
      if (have == iid) {
        AddRef();
        *ppv = proxy->Interface();
        return S_OK;
      }
    }
  }
  InterfaceCode code;
  // Without registered proxy code the interface cannot be used here, whatever the object would
  // say, so the owner is not asked.
  if (!FindInterfaceCode(iid, &code)) return E_NOINTERFACE;
  if (!known) {
    FrameBuffer frame = NewFrame();
    WireWriter w;
    w.Pod(oid_);
    w.Pod(iid);
    frame.insert(frame.end(), w.buffer().begin(), w.buffer().end());
    FrameBuffer reply;
    HRESULT status = Transact(owner_, FrameType::QueryInterface, frame, &reply, nullptr);
    if (status == S_OK) status = TransportStatus(reply);
    if (status != S_OK) return status == RPC_E_DISCONNECTED ? E_NOINTERFACE : status;
  }
  InterfaceProxy* made = code.makeProxy(this);
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [have, proxy] : proxies_) {
    if (have == iid) {  // made meanwhile by another thread
      delete made;
      made = proxy;
      break;
    }
  }
  if (made && std::find_if(proxies_.begin(), proxies_.end(),
                           [made](auto& e) { return e.second == made; }) == proxies_.end()) {
    proxies_.emplace_back(iid, made);
    // Takes the table's mutex while holding the manager's. Code that holds the table's mutex must
    // therefore never lock a manager's, or the two could deadlock.
    Proxies().Enter(made->Interface(), this);
  }
  // The reference is counted on the manager; interface proxies have no count of their own and live
  // as long as it does.
  AddRef();
  *ppv = made->Interface();
  return S_OK;
}

void ProxyManager::AddRemoteReferences(uint32_t count) {
  uint32_t surplus = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    remoteRefs_ += count;
    // Goes down to a small batch rather than just below the limit, so the next arrival does not
    // send another frame. With 64 held and one more arriving, 61 go back and 4 stay.
    if (remoteRefs_ > kMostReferencesKept) surplus = remoteRefs_ - kReferenceBatch;
    remoteRefs_ -= surplus;
  }
  if (surplus) Tell(FrameType::Release, surplus);
}

HRESULT ProxyManager::TakeReferenceToPassOn(bool lend) {
  bool taken = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // One reference must stay behind to keep the object alive for this proxy, so a lone one is not
    // given away.
    if (remoteRefs_ >= 2) {
      --remoteRefs_;
      taken = true;
    }
  }
  if (!taken) {
    FrameBuffer frame = NewFrame();
    WireWriter w;
    w.Pod(oid_);
    w.Pod(kReferenceBatch);
    frame.insert(frame.end(), w.buffer().begin(), w.buffer().end());
    FrameBuffer reply;
    HRESULT status = Transact(owner_, FrameType::AddRef, frame, &reply, nullptr);
    if (status == S_OK) status = TransportStatus(reply);
    if (FAILED(status)) return status;
    std::lock_guard<std::mutex> lock(mutex_);
    // The owner has added four: one travels on and three stay, so a proxy that held one now holds
    // four.
    remoteRefs_ += kReferenceBatch - 1;
  }
  // Told before the reference leaves this process, so that it is there when the claim comes.
  if (lend) Tell(FrameType::Lend, 1);
  return S_OK;
}

HRESULT InterfaceProxy::ManagerQueryInterface(REFIID iid, void** ppv) {
  return manager_->QueryInterface(iid, ppv);
}
ULONG InterfaceProxy::ManagerAddRef() { return manager_->AddRef(); }
ULONG InterfaceProxy::ManagerRelease() { return manager_->Release(); }

Call::Call(ProxyManager* manager, REFIID iid, uint32_t method)
    : manager_(manager), iid_(iid), method_(method), target_{manager->Owner()}, request_(&target_) {
  request_.buffer() = TakeFrameBuffer();
  // Sets aside room for the headers, so that the arguments written through Request() follow them
  // and Send can fill the call header in place.
  request_.buffer().resize(kCallHeaderBytes);
}

Call::~Call() {
  // Both buffers go back for reuse by later calls, so nothing read from Reply() may point into
  // them after the call is gone.
  KeepFrameBuffer(std::move(request_.buffer()));
  KeepFrameBuffer(std::move(replyFrame_));
}

HRESULT Call::Send() {
  if (!request_.ok()) return request_.status();
  CallHeader h{manager_->Oid(), iid_, method_, CurrentCausality()};
  // A call made while serving another carries on that one's causality; only a call outside any
  // chain starts a new one.
  if (!h.causality) h.causality = NewCausality();
  std::memcpy(request_.buffer().data() + kFrameHeaderBytes, &h, sizeof h);
  DWORD started = 0;  // when the call was first rejected
  for (bool rejected = false;;) {
    DWORD callee = 0;
    // Sent as it is (Transact seals its header anew each time).
    HRESULT status =
        Transact(manager_->Owner(), FrameType::Call, request_.buffer(), &replyFrame_, &callee);
    if (status == S_OK) status = TransportStatus(replyFrame_);
    if (status == RPC_E_CALL_REJECTED || status == RPC_E_SERVERCALL_RETRYLATER) {
      // Only the first rejection sets the start time, so the elapsed time handed to
      // RetryAfterRejection covers all attempts. The unsigned difference stays right when the tick
      // count wraps.
      if (!std::exchange(rejected, true)) started = GetTickCount();
      const long delay = RetryAfterRejection(
          callee, GetTickCount() - started,
          status == RPC_E_CALL_REJECTED ? SERVERCALL_REJECTED : SERVERCALL_RETRYLATER);
      // A negative delay gives up, zero tries again at once, and a positive one is slept first.
      if (delay < 0) return RPC_E_CALL_REJECTED;
      if (delay) Sleep(static_cast<DWORD>(delay));
      continue;
    }
    if (status != S_OK) return status;
    // The reader works directly on replyFrame_, which must stay unchanged while out-values are
    // read. For another process it also gets the owner's name, against which references in the
    // reply are checked.
    reply_ =
        WireReader(replyFrame_.data() + kReplyHeaderBytes, replyFrame_.size() - kReplyHeaderBytes,
                   manager_->Local() ? nullptr : &manager_->Owner());
    replied_ = true;
    return S_OK;
  }
}

}  // namespace tamsel::remote
