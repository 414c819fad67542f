#include "platform/com/remote/exports.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/com/remote/class_table.h"
#include "platform/com/remote/frames.h"
#include "platform/com/remote/proxy_stub.h"
#include "platform/com/remote/router.h"

namespace tamsel::remote {

namespace {

constexpr uint32_t kCreateInstanceSlot = 3;  // IClassFactory::CreateInstance
constexpr uint32_t kLockServerSlot = 4;      // IClassFactory::LockServer

// What one holder has of an object.
struct Holding {
  uint32_t refs = 0;  // references counted to the holder
  uint32_t lent = 0;  // of them, passed on to a process that has not claimed them yet
  uint32_t owed = 0;  // claimed from the holder before its lending came
};

struct Entry {
  uint64_t oid = 0;
  IUnknown* identity = nullptr;  // one reference
  ApartmentId apartment = kMta;
  std::unordered_map<GUID, IUnknown*, GuidHash> interfaces;  // one reference each
  std::unordered_map<std::string, Holding> holders;
  uint64_t total = 0;
  IExternalConnection* external = nullptr;  // one reference, when answered
};

// The LockServer(TRUE) calls one holder made on one class object.
struct ServerLocks {
  IClassFactory* factory = nullptr;  // one reference
  ApartmentId apartment = kMta;
  uint32_t count = 0;
};

// Work left for the object's apartment after counts changed: external-connection calls,
// LockServer(FALSE) for holders that went away, and the last references when the entry is gone.
struct Aftermath {
  ApartmentId apartment = kMta;
  IExternalConnection* external = nullptr;  // own reference
  uint32_t releasedConnections = 0;
  bool lastClosed = false;
  IClassFactory* factory = nullptr;  // own reference
  uint32_t unlocks = 0;
  std::vector<IUnknown*> references;

  bool Empty() const { return !releasedConnections && !unlocks && references.empty(); }

  void Run() {
    for (uint32_t i = 0; i < releasedConnections; ++i)
      external->ReleaseConnection(EXTCONN_STRONG, 0, lastClosed && i + 1 == releasedConnections);
    for (uint32_t i = 0; i < unlocks; ++i) factory->LockServer(FALSE);
    if (external) external->Release();
    if (factory) factory->Release();
    for (IUnknown* p : references) p->Release();
  }
};

// The references others hold on an entry, as a count of connections.
uint32_t ExternalCount(const Entry& e) {
  return static_cast<uint32_t>(std::min<uint64_t>(e.total, UINT32_MAX));
}

void Dispatch(Aftermath&& a) {
  // Even when only our own references are left to drop: the last of them may end the object,
  // which must happen in its apartment.
  if (a.Empty() && !a.external && !a.factory) return;
  auto shared = std::make_shared<Aftermath>(std::move(a));
  // An apartment that ends first still gets its references back.
  auto run = [shared] { shared->Run(); };
  PostToApartment(shared->apartment, {run, run}, true);
}

// AddConnection(EXTCONN_STRONG) `count` times on the object's apartment.
void AddConnections(IExternalConnection* notify, ApartmentId apartment, uint32_t count) {
  auto add = [notify, count] {
    for (uint32_t i = 0; i < count; ++i) notify->AddConnection(EXTCONN_STRONG, 0);
    notify->Release();
  };
  PostToApartment(apartment, {add, [notify] { notify->Release(); }}, true);
}

}  // namespace

struct ExportState {
  std::mutex mutex;
  uint64_t nextOid = 1;
  std::unordered_map<uint64_t, Entry> entries;
  std::unordered_map<IUnknown*, uint64_t> byIdentity;
  // By holder, by the class object's identity.
  std::unordered_map<std::string, std::unordered_map<IUnknown*, ServerLocks>> locks;

  // Under mutex: whether holder may hold `more` references beyond what it holds (this process's
  // own apartments are not bounded).
  static bool MayHold(const Entry& e, const std::string& holder, uint32_t more) {
    if (holder == SelfEndpoint()) return true;
    auto it = e.holders.find(holder);
    const uint64_t held = it == e.holders.end() ? 0 : it->second.refs;
    return held + more <= kMaxHolderReferences;
  }
  // Under mutex: `count` new references for holder.
  void Add(Entry& e, const std::string& holder, uint32_t count, Aftermath& a) {
    e.holders[holder].refs += count;
    e.total += count;
    Note(e, a);
  }
  // Under mutex: takes `count` of holder's references (it has them) and notes the work.
  void Take(Entry& e, Holding& h, uint32_t count, Aftermath& a) {
    h.refs -= count;
    e.total -= count;
    Note(e, a);
    if (e.external) a.releasedConnections += count;
  }
  // Under mutex: a holder owes no more than it holds, and one that holds nothing is forgotten;
  // the entry goes with its last reference.
  void Tidy(Entry& e, const std::string& holder, Aftermath& a) {
    auto it = e.holders.find(holder);
    if (it != e.holders.end()) {
      it->second.owed = std::min(it->second.owed, it->second.refs);
      if (it->second.refs == 0) e.holders.erase(it);
    }
    if (e.total == 0) Remove(e, a);
  }
  void Note(Entry& e, Aftermath& a) {
    a.apartment = e.apartment;
    if (e.external && !a.external) {
      a.external = e.external;
      a.external->AddRef();
    }
  }
  // Under mutex: the entry goes; its references are handed to the aftermath.
  void Remove(Entry& e, Aftermath& a) {
    a.apartment = e.apartment;
    a.lastClosed = true;
    for (auto& [iid, p] : e.interfaces) a.references.push_back(p);
    if (e.external) a.references.push_back(e.external);
    a.references.push_back(e.identity);
    byIdentity.erase(e.identity);
    entries.erase(e.oid);
  }
  // Under mutex: the entry of oid, or NULL.
  Entry* Find(uint64_t oid) {
    auto it = entries.find(oid);
    return it == entries.end() ? nullptr : &it->second;
  }
  // Under mutex: what holder has of oid, or NULL (and *entry NULL) when it has nothing.
  Holding* FindHolding(uint64_t oid, const std::string& holder, Entry** entry) {
    *entry = Find(oid);
    if (!*entry) return nullptr;
    auto it = (*entry)->holders.find(holder);
    if (it != (*entry)->holders.end()) return &it->second;
    *entry = nullptr;
    return nullptr;
  }
};

namespace {
ExportState& State() {
  static ExportState* state = new ExportState;  // used by threads until the process ends
  return *state;
}
}  // namespace

ExportTable& Exports() {
  static ExportTable table;
  return table;
}

HRESULT ExportTable::Export(IUnknown* obj, const std::string& holder, uint32_t count,
                            uint64_t* oid) {
  if (!CurrentThreadInApartment()) return CO_E_NOTINITIALIZED;
  IUnknown* identity = nullptr;
  HRESULT hr = obj->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  if (FAILED(hr) || !identity) return FAILED(hr) ? hr : E_NOINTERFACE;
  ExportState& s = State();
  IExternalConnection* external = nullptr;
  bool isNew = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.byIdentity.find(identity);
    isNew = found == s.byIdentity.end();
    if (!isNew) *oid = found->second;
  }
  if (isNew) {
    // Asked outside the lock: QueryInterface is the object's own code.
    if (FAILED(identity->QueryInterface(IID_OF(IExternalConnection),
                                        reinterpret_cast<void**>(&external))))
      external = nullptr;
    PrepareCurrentApartment();
  }
  std::unique_lock<std::mutex> lock(s.mutex);
  auto found = s.byIdentity.find(identity);
  Entry* e;
  if (found != s.byIdentity.end() &&
      !ExportState::MayHold(s.entries[found->second], holder, count)) {
    lock.unlock();
    identity->Release();
    if (external) external->Release();
    return E_OUTOFMEMORY;
  }
  if (found == s.byIdentity.end()) {
    const uint64_t id = s.nextOid++;
    e = &s.entries[id];
    e->oid = id;
    e->identity = identity;  // keeps the reference QueryInterface gave
    e->apartment = CurrentApartment();
    e->external = external;
    s.byIdentity[identity] = id;
    identity = nullptr;
    external = nullptr;
  } else {
    e = &s.entries[found->second];
  }
  e->holders[holder].refs += count;
  e->total += count;
  *oid = e->oid;
  IExternalConnection* notify = e->external;
  if (notify) notify->AddRef();
  lock.unlock();
  if (identity) identity->Release();
  if (external) external->Release();
  if (notify) {
    for (uint32_t i = 0; i < count; ++i) notify->AddConnection(EXTCONN_STRONG, 0);
    notify->Release();
  }
  return S_OK;
}

bool ExportTable::ApartmentOf(uint64_t oid, ApartmentId* apartment) {
  ExportState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.entries.find(oid);
  if (it == s.entries.end()) return false;
  *apartment = it->second.apartment;
  return true;
}

namespace {
// On the object's apartment: the object's interface for iid, with a reference; NULL when the
// object is gone (status RPC_E_DISCONNECTED) or does not answer iid (E_NOINTERFACE).
IUnknown* InterfaceOf(uint64_t oid, REFIID iid, HRESULT* status) {
  ExportState& s = State();
  IUnknown* identity;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.entries.find(oid);
    if (it == s.entries.end()) {
      *status = RPC_E_DISCONNECTED;
      return nullptr;
    }
    auto known = it->second.interfaces.find(iid);
    if (known != it->second.interfaces.end()) {
      known->second->AddRef();
      *status = S_OK;
      return known->second;
    }
    identity = it->second.identity;
    identity->AddRef();
  }
  IUnknown* itf = nullptr;
  HRESULT hr = identity->QueryInterface(iid, reinterpret_cast<void**>(&itf));
  identity->Release();
  if (FAILED(hr) || !itf) {
    *status = E_NOINTERFACE;
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.entries.find(oid);
  if (it != s.entries.end() && !it->second.interfaces.count(iid)) {
    itf->AddRef();  // the entry's reference
    it->second.interfaces[iid] = itf;
  }
  *status = S_OK;
  return itf;
}
}  // namespace

namespace {

// Before a LockServer call of caller's on the class object whose identity is given. For a lock
// given back: S_OK when caller holds one (counted off now), S_FALSE when it holds none (the object
// is not called). For a lock taken: S_OK, or E_OUTOFMEMORY when caller holds as many as it may.
HRESULT TakeLockRecord(IUnknown* identity, const std::string& caller, BOOL lock) {
  IClassFactory* released = nullptr;
  HRESULT answer = lock ? S_OK : S_FALSE;
  {
    ExportState& s = State();
    std::lock_guard<std::mutex> guard(s.mutex);
    auto byHolder = s.locks.find(caller);
    if (byHolder == s.locks.end()) return answer;
    auto held = byHolder->second.find(identity);
    if (held == byHolder->second.end()) return answer;
    if (lock) return held->second.count < kMaxHolderReferences ? S_OK : E_OUTOFMEMORY;
    if (--held->second.count == 0) {
      released = held->second.factory;
      byHolder->second.erase(held);
      if (byHolder->second.empty()) s.locks.erase(byHolder);
    }
    answer = S_OK;
  }
  if (released) released->Release();
  return answer;
}

// After LockServer(TRUE) of caller's was taken by the class object: one more lock held by caller.
void RecordLock(IUnknown* identity, const std::string& caller, IClassFactory* factory) {
  ExportState& s = State();
  std::lock_guard<std::mutex> guard(s.mutex);
  ServerLocks& held = s.locks[caller][identity];
  if (!held.factory) {
    held.factory = factory;
    factory->AddRef();
    held.apartment = CurrentApartment();
  }
  ++held.count;
}

}  // namespace

HRESULT ExportTable::Invoke(uint64_t oid, REFIID iid, uint32_t method, uint64_t causality,
                            DWORD callerTask, const std::string& caller, WireReader& args,
                            WireWriter& reply) {
  InterfaceCode code;
  if (!FindInterfaceCode(iid, &code)) return E_NOINTERFACE;
  HRESULT status;
  IUnknown* itf = InterfaceOf(oid, iid, &status);
  if (!itf) return status;
  const DWORD verdict = FilterIncomingCall(causality, callerTask, itf, iid, method);
  if (verdict != SERVERCALL_ISHANDLED) {
    itf->Release();
    return verdict == SERVERCALL_RETRYLATER ? RPC_E_SERVERCALL_RETRYLATER : RPC_E_CALL_REJECTED;
  }
  if (iid == IID_OF(IClassFactory) && method == kCreateInstanceSlot) {
    // A server on its way out makes no new objects: the client activates a new server.
    IUnknown* identity = nullptr;
    {
      std::lock_guard<std::mutex> lock(State().mutex);
      auto it = State().entries.find(oid);
      if (it != State().entries.end()) identity = it->second.identity;
    }
    if (identity && IsSuspendedClassObject(identity)) {
      itf->Release();
      reply.Pod(CO_E_SERVER_STOPPING);
      return S_OK;
    }
  }
  const bool lockServer = iid == IID_OF(IClassFactory) && method == kLockServerSlot;
  BOOL lockArgument = FALSE;
  IUnknown* lockedObject = nullptr;  // the class object's identity, while itf holds it
  if (lockServer) {
    WireReader peek = args;
    if (!peek.Pod(lockArgument) ||
        FAILED(itf->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&lockedObject)))) {
      itf->Release();
      return RPC_E_INVALID_DATA;
    }
    lockedObject->Release();
    // The caller gives back a lock only when it holds one it took, and takes no more than it may
    // hold.
    const HRESULT refused = TakeLockRecord(lockedObject, caller, lockArgument);
    if (refused != S_OK) {
      itf->Release();
      reply.Pod(refused == S_FALSE ? S_OK : refused);
      return S_OK;
    }
  }
  const size_t resultAt = reply.buffer().size();
  {
    CausalityScope scope(causality);
    try {
      status = code.invoke(itf, method, args, reply);
    } catch (...) {
      status = RPC_E_SERVERFAULT;
    }
  }
  if (lockServer && lockArgument && status == S_OK && reply.ok() &&
      reply.buffer().size() >= resultAt + sizeof(HRESULT)) {
    HRESULT result;
    std::memcpy(&result, reply.buffer().data() + resultAt, sizeof result);
    if (SUCCEEDED(result)) {
      RecordLock(lockedObject, caller, static_cast<IClassFactory*>(itf));
      if (reply.target()) reply.target()->locks.push_back(lockedObject);
    }
  }
  itf->Release();
  if (status == S_OK && !reply.ok()) status = reply.status();
  return status;
}

HRESULT ExportTable::QueryInterface(uint64_t oid, REFIID iid) {
  HRESULT status;
  IUnknown* itf = InterfaceOf(oid, iid, &status);
  if (itf) itf->Release();
  return status;
}

HRESULT ExportTable::Object(uint64_t oid, REFIID iid, void** ppv) {
  HRESULT status;
  *ppv = InterfaceOf(oid, iid, &status);
  return status;
}

HRESULT ExportTable::AddRefs(uint64_t oid, const std::string& holder, uint32_t count) {
  if (count == 0) return RPC_E_INVALID_DATA;
  ExportState& s = State();
  Aftermath a;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    Entry* e = s.Find(oid);
    if (!e) return RPC_E_DISCONNECTED;
    if (!ExportState::MayHold(*e, holder, count)) return E_OUTOFMEMORY;
    s.Add(*e, holder, count, a);
  }
  if (a.external) AddConnections(std::exchange(a.external, nullptr), a.apartment, count);
  return S_OK;
}

void ExportTable::Release(uint64_t oid, const std::string& holder, uint32_t count) {
  ExportState& s = State();
  Aftermath a;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    Entry* e;
    Holding* h = s.FindHolding(oid, holder, &e);
    const uint32_t n = h ? std::min(count, h->refs - h->lent) : 0;
    if (n == 0) return;
    s.Take(*e, *h, n, a);
    s.Tidy(*e, holder, a);
  }
  Dispatch(std::move(a));
}

void ExportTable::Lend(uint64_t oid, const std::string& holder, uint32_t count) {
  ExportState& s = State();
  Aftermath a;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    Entry* e;
    Holding* held = s.FindHolding(oid, holder, &e);
    if (!held) return;
    Holding& h = *held;
    // What was claimed before this lending came is settled: those references are the holder's no
    // more. The rest waits for its claim.
    const uint32_t settled = std::min({count, h.owed, h.refs - h.lent});
    h.owed -= settled;
    if (settled) s.Take(*e, h, settled, a);
    h.lent += std::min(count - settled, h.refs - h.lent);
    s.Tidy(*e, holder, a);
  }
  Dispatch(std::move(a));
}

HRESULT ExportTable::Claim(uint64_t oid, const std::string& from, const std::string& to,
                           uint32_t count) {
  if (count == 0) return RPC_E_INVALID_DATA;
  ExportState& s = State();
  Aftermath a;
  uint32_t added = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    Entry* e = s.Find(oid);
    if (!e) return RPC_E_DISCONNECTED;
    if (!ExportState::MayHold(*e, to, count)) return E_OUTOFMEMORY;
    uint32_t moved = 0;
    const bool passerKnown = e->holders.count(from) != 0;
    if (passerKnown) {
      Holding& passer = e->holders[from];
      moved = std::min(count, passer.lent);
      passer.lent -= moved;
      passer.refs -= moved;
      // Nothing (more) lent: the receiver gets references of its own below, and the passer owes
      // them (as far as it holds any) until its lending comes. Nobody takes what it did not lend.
      added = count - moved;
      passer.owed += std::min(added, passer.refs);  // bounded by Tidy below
    } else {
      added = count;
    }
    if (moved) e->holders[to].refs += moved;
    if (added) s.Add(*e, to, added, a);
    if (passerKnown) s.Tidy(*e, from, a);
  }
  if (a.external && added) AddConnections(std::exchange(a.external, nullptr), a.apartment, added);
  Dispatch(std::move(a));
  return S_OK;
}

void ExportTable::DropHolder(const std::string& holder) {
  ExportState& s = State();
  std::vector<Aftermath> work;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<uint64_t> oids;
    for (auto& [oid, e] : s.entries)
      if (e.holders.count(holder)) oids.push_back(oid);
    for (uint64_t oid : oids) {
      Entry& e = s.entries[oid];
      Aftermath a;
      Holding& h = e.holders[holder];
      if (h.refs) s.Take(e, h, h.refs, a);
      s.Tidy(e, holder, a);
      work.push_back(std::move(a));
    }
    auto locks = s.locks.find(holder);
    if (locks != s.locks.end()) {
      for (auto& [identity, held] : locks->second) {
        Aftermath a;
        a.apartment = held.apartment;
        a.factory = held.factory;  // the record's reference
        a.unlocks = held.count;
        work.push_back(std::move(a));
      }
      s.locks.erase(locks);
    }
  }
  for (Aftermath& a : work) Dispatch(std::move(a));
}

void ExportTable::Uncharge(const MarshalTarget& target) {
  for (uint64_t oid : target.references) Release(oid, target.endpoint, 1);
  for (IUnknown* identity : target.locks) {
    IClassFactory* factory = nullptr;
    ApartmentId apartment = kMta;
    {
      ExportState& s = State();
      std::lock_guard<std::mutex> guard(s.mutex);
      auto held = s.locks.find(target.endpoint);
      if (held != s.locks.end()) {
        auto record = held->second.find(identity);
        if (record != held->second.end()) {
          factory = record->second.factory;
          factory->AddRef();
          apartment = record->second.apartment;
        }
      }
    }
    if (!factory) continue;  // given back already, with everything the holder had
    if (TakeLockRecord(identity, target.endpoint, FALSE) == S_OK) {
      Aftermath a;
      a.apartment = apartment;
      a.factory = factory;  // the reference taken above
      a.unlocks = 1;
      Dispatch(std::move(a));
    } else {
      factory->Release();
    }
  }
}

HRESULT ExportTable::Disconnect(IUnknown* obj) {
  if (!obj) return E_INVALIDARG;
  IUnknown* identity = nullptr;
  if (FAILED(obj->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
    return E_INVALIDARG;
  ExportState& s = State();
  Aftermath a;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.byIdentity.find(identity);
    if (found != s.byIdentity.end()) {
      Entry& e = s.entries[found->second];
      s.Note(e, a);
      if (e.external) a.releasedConnections = ExternalCount(e);
      s.Remove(e, a);
    }
  }
  identity->Release();
  if (a.external || !a.Empty()) a.Run();  // the caller is the object's own apartment
  return S_OK;
}

void ExportTable::DisconnectApartment(ApartmentId apartment) {
  ExportState& s = State();
  std::vector<Aftermath> work;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<uint64_t> oids;
    for (auto& [oid, e] : s.entries)
      if (e.apartment == apartment) oids.push_back(oid);
    for (uint64_t oid : oids) {
      Aftermath a;
      Entry& e = s.entries[oid];
      s.Note(e, a);
      if (e.external) a.releasedConnections = ExternalCount(e);
      s.Remove(e, a);
      work.push_back(std::move(a));
    }
    // Locks taken on the apartment's class objects end with it, unreturned.
    for (auto byHolder = s.locks.begin(); byHolder != s.locks.end();) {
      std::erase_if(byHolder->second, [&](auto& held) {
        if (held.second.apartment != apartment) return false;
        Aftermath a;
        a.factory = held.second.factory;
        work.push_back(std::move(a));
        return true;
      });
      byHolder = byHolder->second.empty() ? s.locks.erase(byHolder) : std::next(byHolder);
    }
  }
  for (Aftermath& a : work) a.Run();
}

uint32_t ExportTable::ExternalReferences(IUnknown* obj) {
  IUnknown* identity = nullptr;
  if (!obj || FAILED(obj->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))))
    return 0;
  ExportState& s = State();
  uint32_t n = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.byIdentity.find(identity);
    if (found != s.byIdentity.end()) n = ExternalCount(s.entries[found->second]);
  }
  identity->Release();
  return n;
}

}  // namespace tamsel::remote
