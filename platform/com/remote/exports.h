// The objects this process lends to other apartments and processes (the stub table). Each entry
// holds one reference on the object and counts the references others hold, per holder: the
// endpoint of the process that holds them (this process's own endpoint for other apartments).
// When a holder's connections end, all it held is released at once; at a count of zero the entry
// goes and its references on the object are released in the object's apartment.
//
// A holder changes only its own counts: it releases what it holds, lends what it passes on to a
// third process, and a claim takes from a holder only what that holder lent. Another process may
// hold at most kMaxHolderReferences references on one object. The server locks a holder took with
// IClassFactory::LockServer are kept apart from the entries: a holder gives back only locks it
// took, and all of them when it goes, whatever became of the class object's entry.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/remote/apartment_calls.h"
#include "platform/com/remote/wire.h"

namespace tamsel::remote {

// The most references another process may hold on one object.
constexpr uint32_t kMaxHolderReferences = 1u << 16;

class ExportTable {
 public:
  // On obj's own apartment: the object id of obj (exported now if it is not yet), with `count`
  // more references for holder. CO_E_NOTINITIALIZED outside any apartment; E_OUTOFMEMORY when
  // holder would hold more than it may.
  HRESULT Export(IUnknown* obj, const std::string& holder, uint32_t count, uint64_t* oid);

  // The apartment of an exported object; false when there is no such object (any more).
  bool ApartmentOf(uint64_t oid, ApartmentId* apartment);

  // On the object's apartment. Runs method `method` of iid with the marshalled arguments and
  // writes the return value and out-values to `reply`. IClassFactory::LockServer(FALSE) reaches the
  // object only for a caller that holds a lock it took. The answer is the transport status: S_OK
  // when the method ran, RPC_E_DISCONNECTED for an unknown object, E_NOINTERFACE, or
  // RPC_E_CALL_REJECTED / RPC_E_SERVERCALL_RETRYLATER when the message filter refused the call.
  HRESULT Invoke(uint64_t oid, REFIID iid, uint32_t method, uint64_t causality, DWORD callerTask,
                 const std::string& caller, WireReader& args, WireWriter& reply);

  // On the object's apartment: S_OK when the object answers iid.
  HRESULT QueryInterface(uint64_t oid, REFIID iid);
  // On the object's apartment: the object as iid, with a reference.
  HRESULT Object(uint64_t oid, REFIID iid, void** ppv);

  // Reference counts; any thread. Adding answers RPC_E_DISCONNECTED for an unknown object,
  // RPC_E_INVALID_DATA for a count of 0 and E_OUTOFMEMORY when holder would hold more than it
  // may. A release gives up at most what holder holds and has not lent.
  HRESULT AddRefs(uint64_t oid, const std::string& holder, uint32_t count);
  void Release(uint64_t oid, const std::string& holder, uint32_t count);
  // Holder passed `count` of its references on to a process that will claim them.
  void Lend(uint64_t oid, const std::string& holder, uint32_t count);
  // The references a third process passed on (lent) move to `to`. A claim that finds nothing lent
  // (the lending has not arrived yet, or never will) gives `to` references of its own while the
  // object lives, and `from`'s next lending of as many settles that. RPC_E_DISCONNECTED when the
  // object is gone.
  HRESULT Claim(uint64_t oid, const std::string& from, const std::string& to, uint32_t count);
  // Everything the holder held: its process died or closed its last connection.
  void DropHolder(const std::string& holder);
  // What writing charged to target's receiver (references, server locks) is taken back: the
  // bytes never reached it (its connection is gone, its caller gave up, or the reply failed).
  void Uncharge(const MarshalTarget& target);

  // CoDisconnectObject: drops every reference others hold on obj; later calls fail.
  HRESULT Disconnect(IUnknown* obj);
  // The STA ends: its objects are disconnected.
  void DisconnectApartment(ApartmentId apartment);

  // The external references of an object, summed over holders (for tests and diagnostics).
  uint32_t ExternalReferences(IUnknown* obj);
};

ExportTable& Exports();

// RPC_E_SERVERCALL_RETRYLATER as the transport status of a call the callee asks to repeat.
constexpr HRESULT RPC_E_SERVERCALL_RETRYLATER = HResult(0x8001010A);

}  // namespace tamsel::remote
