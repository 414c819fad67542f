/*
 * Keeps the sinks advised on one outgoing interface and queues notifications for them. Advise
 * files a sink under a new cookie, has CallerThreadHolder provide a caller for it and takes
 * references on the sink and the container; Unadvise gives these back. Fire hands notifications to
 * the holder, which finds the caller by the same sink pointer. Walks over the sinks use a copied
 * list, so the map may change meanwhile.
 */
#include "Common/COM/Caller.h"

#include <vector>

#include "Common/COM/CallerThreadHolder.h"
#include "Common/ReportMacros.h"
#include "platform/com/list_enum.h"
#include "platform/com/remoting.h"

namespace {
// The copy adds no references: a pointer in it is good only as long as the map's own reference on
// that sink lasts.
std::vector<std::pair<DWORD, IUnknown*>> Sinks(const ValMap<DWORD, IUnknown*>& map) {
  std::vector<std::pair<DWORD, IUnknown*>> sinks;
  POSITION pos = map.GetStartPosition();
  while (pos) {
    DWORD cookie = 0;
    IUnknown* sink = nullptr;
    map.GetNextAssoc(pos, cookie, sink);
    sinks.emplace_back(cookie, sink);
  }
  return sinks;
}
}  // namespace

Caller::Caller(IConnectionPointContainer* container, const IID& iid)
    : container_(container), iid_(iid) {
  sinks_.InitHashTable(17, false);
}

Caller::~Caller() { Close(); }

HRESULT Caller::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_OF(IConnectionPoint)) {
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG Caller::AddRef() {
  LONG count = refs_.load();
  do {
    if (count < 0) return 0;
  } while (!refs_.compare_exchange_weak(count, count + 1));
  return static_cast<ULONG>(count + 1);
}

ULONG Caller::Release() {
  LONG count = refs_.load();
  while (count > 0 && !refs_.compare_exchange_weak(count, count - 1)) {
  }
  if (count > 1) return static_cast<ULONG>(count - 1);
  // The last reference: the connection point stays with its container, ready for the next one.
  if (count == 1) refs_ = 0;
  return 0;
}

HRESULT Caller::GetConnectionInterface(IID* out) {
  if (!out) return E_POINTER;
  *out = iid_;
  return S_OK;
}

HRESULT Caller::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (!out) return E_POINTER;
  try {
    *out = container_;
    container_->AddRef();
    return S_OK;
  } catch (...) {
    *out = nullptr;
    return E_UNEXPECTED;
  }
}

HRESULT Caller::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  try {
    IUnknown* itf = nullptr;
    // itf only proves that the sink has the interface; the map and the holder keep sink as it was
    // passed in.
    HRESULT hr = sink->QueryInterface(iid_, reinterpret_cast<void**>(&itf));
    if (FAILED(hr) || !itf) {
      REPORT_COM_FAILURE("A sink for IID %s does not support that interface.",
                         GuidToString(iid_).c_str());
      return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = nextCookie_;
    CallerThreadHolder::Instance().Connect(sink, IsContainer(sink));
    sink->AddRef();
    sinks_[nextCookie_] = sink;
    // A container that is not held by anyone now (its holder kept only this point) does not
    // count the reference: it is not given back either.
    if (container_->AddRef() == 0) uncounted_.insert(nextCookie_);
    // Unadvise does not hand a number back: after cookies 1 and 2, a new sink gets 3 even if 1 is
    // gone.
    ++nextCookie_;
    itf->Release();
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Caller::Unadvise(DWORD cookie) {
  try {
    IUnknown* sink = nullptr;
    if (!sinks_.Lookup(cookie, sink)) return CONNECT_E_NOCONNECTION;
    // Out of the map before the sink's Release runs: a nested Unadvise of the same cookie then
    // finds no connection instead of releasing twice.
    sinks_.RemoveKey(cookie);
    CallerThreadHolder::Instance().Disconnect(sink);
    sink->Release();
    if (uncounted_.erase(cookie)) return S_OK;
    // Last: the container (and this connection point with it) may go with this reference.
    container_->Release();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Caller::EnumConnections(IEnumConnections** out) {
  if (!out) return E_POINTER;
  try {
    std::vector<CONNECTDATA> connections;
    for (auto& [cookie, sink] : Sinks(sinks_)) connections.push_back({sink, cookie});
    *out = ConnectionEnum::Make(std::move(connections), nullptr);
    return S_OK;
  } catch (...) {
    *out = nullptr;
    return E_UNEXPECTED;
  }
}

void Caller::Fire(const Ptr<NotificationBase>& notification) {
  if (!notification || notification->Iid() != iid_) return;
  CallerThreadHolder& holder = CallerThreadHolder::Instance();
  for (auto& [cookie, sink] : Sinks(sinks_)) {
    // Caught per sink, so one failure does not keep the notification from the rest.
    try {
      if (!holder.Post(sink, notification))
        REPORT_FAILURE("Caller<%s>::Fire: removed (exited) thread for sink 0x" REPORT_PTR ".",
                       GuidToString(iid_).c_str(), ReportPtr(sink));
    } catch (...) {
      REPORT_FAILURE("Firing to Caller Thread %s", GuidToString(iid_).c_str());
    }
  }
}

// COM identity: an object answers IID_IUnknown with the same pointer, whichever of its interfaces
// is asked, so these two pointers can be compared where container_ and sink cannot.
bool Caller::IsContainer(IUnknown* sink) {
  IUnknown* own = nullptr;
  IUnknown* other = nullptr;
  if (FAILED(container_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&own))))
    own = nullptr;
  if (FAILED(sink->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&other)))) other = nullptr;
  // Without the test of own, two failed queries would compare null with null and pass as the same
  // object.
  const bool same = own && own == other;
  if (own) own->Release();
  if (other) other->Release();
  return same;
}

void Caller::Disconnect() { CoDisconnectObject(static_cast<IConnectionPoint*>(this), 0); }

void Caller::Close() {
  Disconnect();
  CallerThreadHolder& holder = CallerThreadHolder::Instance();
  // After an earlier Close, the destructor's call finds the map empty, so no sink is released
  // twice.
  for (auto& [cookie, sink] : Sinks(sinks_)) {
    holder.Disconnect(sink);
    sink->Release();
  }
  sinks_.RemoveAll();
  uncounted_.clear();
}

void Caller::UnadviseAll() {
  // Needs the copied list, since each Unadvise removes an entry; going through Unadvise also
  // honours the cookies in uncounted_.
  for (auto& [cookie, sink] : Sinks(sinks_)) Unadvise(cookie);
}
