// Interface pointers on the wire: object references. A reference names the object's process
// (owner endpoint) and object id, the interface it was marshalled as, and the holder: the process
// to whose account the owner has counted the one reference that travels with it.
#include <unistd.h>

#include "platform/com/remote/apartment_calls.h"
#include "platform/com/remote/exports.h"
#include "platform/com/remote/proxy_manager.h"
#include "platform/com/remote/router.h"
#include "platform/com/remote/socket.h"

namespace tamsel::remote {

namespace {
constexpr uint8_t kNullReference = 0;
constexpr uint8_t kObjectReference = 1;
}  // namespace

void WireWriter::Interface(IUnknown* p, REFIID iid) {
  if (!p) {
    Pod(kNullReference);
    return;
  }
  const std::string& self = SelfEndpoint();
  const std::string& receiver = target_ ? target_->endpoint : self;
  std::string owner;
  std::string holder;
  uint64_t oid = 0;
  ProxyManager* m = Proxies().Find(p);
  if (m && !m->Local()) {
    // A proxy passes on a reference to the original object, never a proxy of a proxy: one of its
    // own, lent to the receiver when that is another process.
    HRESULT hr = m->TakeReferenceToPassOn(receiver != self);
    if (FAILED(hr)) return Fail(hr);
    owner = m->Owner();
    oid = m->Oid();
    holder = self;
  } else if (m) {
    // A proxy of this process's own object: the receiver's account is charged as for the object.
    HRESULT hr = Exports().AddRefs(m->Oid(), receiver, 1);
    if (FAILED(hr)) return Fail(hr);
    owner = self;
    oid = m->Oid();
    holder = receiver;
    if (target_) target_->references.push_back(oid);
  } else {
    // The receiver's account is charged at once, so nothing is left over if it dies.
    HRESULT hr = Exports().Export(p, receiver, 1, &oid);
    if (FAILED(hr)) return Fail(hr);
    owner = self;
    holder = receiver;
    if (target_) target_->references.push_back(oid);
  }
  Pod(kObjectReference);
  Pod(oid);
  Pod(iid);
  String(owner);
  String(holder);
}

bool WireReader::Interface(REFIID iid, void** out) {
  *out = nullptr;
  uint8_t tag = 0;
  if (!Pod(tag)) return false;
  if (tag == kNullReference) return true;
  uint64_t oid = 0;
  IID marshalledAs{};
  Pod(oid);
  Pod(marshalledAs);
  const char* owner = String();
  const char* holder = String();
  const std::string& self = SelfEndpoint();
  // A reference counted to this process comes only from this process, or from the owner that
  // counted it: any other sender cannot speak for this process's account.
  if (tag != kObjectReference || !ok() || !owner || !holder || !IsProcessEndpointName(owner) ||
      !IsProcessEndpointName(holder) || (peer_ && holder == self && *peer_ != owner)) {
    Fail();
    return false;
  }
  if (owner == self) {
    // One of this process's objects comes back: the reference is this process's own now.
    if (holder != self) Exports().Claim(oid, holder, self, 1);
    ApartmentId apartment;
    if (!Exports().ApartmentOf(oid, &apartment)) {
      Fail();
      return false;
    }
    if (CurrentThreadInApartment() && apartment == CurrentApartment()) {
      // The caller's own apartment: the object itself, not a proxy.
      HRESULT hr = Exports().Object(oid, iid, out);
      Exports().Release(oid, self, 1);
      if (FAILED(hr)) Fail();
      return SUCCEEDED(hr);
    }
  } else if (holder != self) {
    // Passed on by a third process: the owner moves the reference to this process's account
    // before the passer can let go of it.
    FrameBuffer frame = NewFrame();
    WireWriter w;
    w.Pod(oid);
    w.String(holder);
    w.Pod<uint32_t>(1);
    frame.insert(frame.end(), w.buffer().begin(), w.buffer().end());
    FrameBuffer reply;
    HRESULT status = Transact(owner, FrameType::Claim, frame, &reply, nullptr);
    if (status == S_OK) status = TransportStatus(reply);
    if (status != S_OK) {
      Fail();
      return false;
    }
  }
  ProxyManager* m = Proxies().Get(owner, oid);
  m->AddRemoteReferences(1);
  HRESULT hr = m->InterfaceFor(iid, iid == marshalledAs, out);
  m->Release();
  if (FAILED(hr)) {
    Fail();
    return false;
  }
  return true;
}

}  // namespace tamsel::remote
