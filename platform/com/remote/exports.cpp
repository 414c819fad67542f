#include "platform/com/remote/exports.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/com/remote/class_table.h"
#include "platform/com/remote/frames.h"
#include "platform/com/remote/proxy_stub.h"

namespace tamsel::remote {

namespace {

constexpr uint32_t kCreateInstanceSlot = 3;  // IClassFactory::CreateInstance
constexpr uint32_t kLockServerSlot = 4;      // IClassFactory::LockServer

struct Entry {
  uint64_t oid = 0;
  IUnknown* identity = nullptr;  // one reference
  ApartmentId apartment = kMta;
  std::unordered_map<GUID, IUnknown*, GuidHash> interfaces;  // one reference each
  std::unordered_map<std::string, uint32_t> refs;            // per holder
  uint32_t total = 0;
  IExternalConnection* external = nullptr;                // one reference, when answered
  std::unordered_map<std::string, uint32_t> serverLocks;  // LockServer(TRUE) per holder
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

void Dispatch(Aftermath&& a) {
  // Even when only our own references are left to drop: the last of them may end the object,
  // which must happen in its apartment.
  if (a.Empty() && !a.external && !a.factory) return;
  auto shared = std::make_shared<Aftermath>(std::move(a));
  // An apartment that ends first still gets its references back.
  auto run = [shared] { shared->Run(); };
  PostToApartment(shared->apartment, {run, run}, true);
}

}  // namespace

struct ExportState {
  std::mutex mutex;
  uint64_t nextOid = 1;
  std::unordered_map<uint64_t, Entry> entries;
  std::unordered_map<IUnknown*, uint64_t> byIdentity;

  // Under mutex: takes `count` references of holder (what it has at most) and notes the work.
  void Drop(Entry& e, const std::string& holder, uint32_t count, Aftermath& a) {
    auto it = e.refs.find(holder);
    if (it == e.refs.end()) return;
    const uint32_t n = std::min(count, it->second);
    it->second -= n;
    if (it->second == 0) e.refs.erase(it);
    e.total -= n;
    Note(e, a);
    if (e.external) a.releasedConnections += n;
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
  e->refs[holder] += count;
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
  if (lockServer && args.left() >= sizeof(BOOL))
    std::memcpy(&lockArgument, args.position(), sizeof(BOOL));
  const size_t resultAt = reply.buffer().size();
  {
    CausalityScope scope(causality);
    try {
      status = code.invoke(itf, method, args, reply);
    } catch (...) {
      status = RPC_E_SERVERFAULT;
    }
  }
  itf->Release();
  if (status == S_OK && !reply.ok()) status = reply.status();
  if (lockServer && status == S_OK && reply.buffer().size() >= resultAt + sizeof(HRESULT)) {
    HRESULT result;
    std::memcpy(&result, reply.buffer().data() + resultAt, sizeof result);
    if (SUCCEEDED(result)) {
      // Locks are kept per holder, so that a holder that goes away gives its locks back.
      ExportState& s = State();
      std::lock_guard<std::mutex> lock(s.mutex);
      auto it = s.entries.find(oid);
      if (it != s.entries.end()) {
        uint32_t& n = it->second.serverLocks[caller];
        if (lockArgument)
          ++n;
        else if (n)
          --n;
      }
    }
  }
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
  ExportState& s = State();
  Aftermath a;
  IExternalConnection* notify = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.entries.find(oid);
    if (it == s.entries.end()) return RPC_E_DISCONNECTED;
    it->second.refs[holder] += count;
    it->second.total += count;
    notify = it->second.external;
    if (notify) notify->AddRef();
    a.apartment = it->second.apartment;
  }
  if (notify) {
    auto add = [notify, count] {
      for (uint32_t i = 0; i < count; ++i) notify->AddConnection(EXTCONN_STRONG, 0);
      notify->Release();
    };
    PostToApartment(a.apartment, {add, [notify] { notify->Release(); }}, true);
  }
  return S_OK;
}

void ExportTable::Release(uint64_t oid, const std::string& holder, uint32_t count) {
  ExportState& s = State();
  Aftermath a;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.entries.find(oid);
    if (it == s.entries.end()) return;
    s.Drop(it->second, holder, count, a);
  }
  Dispatch(std::move(a));
}

HRESULT ExportTable::Claim(uint64_t oid, const std::string& from, const std::string& to,
                           uint32_t count) {
  ExportState& s = State();
  Aftermath a;
  bool added = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.entries.find(oid);
    if (it == s.entries.end()) return RPC_E_DISCONNECTED;
    Entry& e = it->second;
    auto held = e.refs.find(from);
    const uint32_t moved = held == e.refs.end() ? 0 : std::min(count, held->second);
    if (moved) {
      held->second -= moved;
      if (held->second == 0) e.refs.erase(held);
      e.refs[to] += moved;
    }
    if (moved < count) {
      // The passer went away before the receiver claimed: the object still lives, so the
      // receiver gets references of its own.
      e.refs[to] += count - moved;
      e.total += count - moved;
      added = e.external != nullptr;
      s.Note(e, a);
    }
  }
  if (added) {
    IExternalConnection* notify = a.external;
    a.external = nullptr;
    PostToApartment(a.apartment,
                    {[notify] {
                       notify->AddConnection(EXTCONN_STRONG, 0);
                       notify->Release();
                     },
                     [notify] { notify->Release(); }},
                    true);
  }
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
      if (e.refs.count(holder) || e.serverLocks.count(holder)) oids.push_back(oid);
    for (uint64_t oid : oids) {
      Entry& e = s.entries[oid];
      Aftermath a;
      auto locks = e.serverLocks.find(holder);
      if (locks != e.serverLocks.end()) {
        auto factory = e.interfaces.find(IID_OF(IClassFactory));
        if (locks->second && factory != e.interfaces.end()) {
          a.factory = static_cast<IClassFactory*>(factory->second);
          a.factory->AddRef();
          a.unlocks = locks->second;
          a.apartment = e.apartment;
        }
        e.serverLocks.erase(locks);
      }
      s.Drop(e, holder, UINT32_MAX, a);
      work.push_back(std::move(a));
    }
  }
  for (Aftermath& a : work) Dispatch(std::move(a));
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
      if (e.external) a.releasedConnections = e.total;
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
      if (e.external) a.releasedConnections = e.total;
      s.Remove(e, a);
      work.push_back(std::move(a));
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
    if (found != s.byIdentity.end()) n = s.entries[found->second].total;
  }
  identity->Release();
  return n;
}

}  // namespace tamsel::remote
