/*
 * Gives callers the session set of their apartment and turns LockServer calls and strong
 * connections into holds on the server process. Both kinds of hold pass through Lock and Unlock,
 * which reach the host through the attached server object and do nothing while none is attached.
 * The reference count and the connection count are atomics changed without a lock, and neither
 * falls below zero.
 */
#include "curator/SessionSetFactory.h"

#include "Common/COM/SingletonFactory.h"
#include "Common/ReportMacros.h"
#include "curator/Curator.h"
#include "curator/SessionSet.h"
#include "platform/base/exception.h"
#include "platform/com/module/module_lock.h"

namespace curator {

namespace {
IUnknown* MakeSessionSet() { return static_cast<ISessionSet*>(new SessionSet); }
}  // namespace

SessionSetFactory& SessionSetFactory::Instance() {
  static SessionSetFactory factory;
  return factory;
}

void SessionSetFactory::Lock() {
  if (server_) server_->Host().LockServer();
}

void SessionSetFactory::Unlock() {
  if (server_) server_->Host().UnlockServer();
}

HRESULT SessionSetFactory::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  if (iid == IID_IUnknown || iid == IID_OF(IClassFactory)) {
    *out = static_cast<IClassFactory*>(this);
  } else if (iid == IID_OF(IExternalConnection)) {
    *out = static_cast<IExternalConnection*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG SessionSetFactory::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG SessionSetFactory::Release() {
  LONG count = refs_.load();
  do {
    // A surplus release answers 0 and leaves the count alone. When the exchange fails, count has
    // been reloaded and is tested again.
    if (count <= 0) return 0;
  } while (!refs_.compare_exchange_weak(count, count - 1));
  return static_cast<ULONG>(count - 1);
}

HRESULT SessionSetFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  try {
    IUnknown* set = SingletonFactory<SessionSet>::Table().AcquireForThisApt(&MakeSessionSet);
    HRESULT hr = set->QueryInterface(iid, out);
    // Drops the reference that came with the acquire; the caller's own was added by
    // QueryInterface.
    set->Release();
    return hr;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught creating a singleton.");
  }
  return E_UNEXPECTED;
}

HRESULT SessionSetFactory::LockServer(BOOL lock) {
  if (lock) {
    Lock();
    ModuleLock();
  } else {
    ModuleUnlock();
    Unlock();
  }
  return S_OK;
}

DWORD SessionSetFactory::AddConnection(DWORD extconn, DWORD) {
  if (!(extconn & EXTCONN_STRONG)) return 0;
  Lock();
  return static_cast<DWORD>(++strong_);
}

DWORD SessionSetFactory::ReleaseConnection(DWORD extconn, DWORD, BOOL) {
  if (!(extconn & EXTCONN_STRONG)) return 0;
  LONG count = strong_.load();
  // A failed exchange reloads count, so the loop ends either with one connection taken off or with
  // count at 0, where nothing is unlocked.
  while (count > 0 && !strong_.compare_exchange_weak(count, count - 1)) {
  }
  if (count <= 0) return 0;
  Unlock();
  return static_cast<DWORD>(count - 1);
}

}  // namespace curator
