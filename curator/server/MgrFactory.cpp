/*
 * Serves class-object requests through one factory whose references are counted but never free it.
 * CreateInstance checks the database, takes the interface reference, then starts the server object
 * and its scheduler; if starting throws, that reference goes back. LockServer passes holds on to
 * the application's lock count and tallies them here, so that a FALSE without a matching TRUE
 * changes nothing.
 */
#include "curator/server/MgrFactory.h"

#include <string>
#include <utility>

#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "curator/CuratorErrors.h"
#include "platform/base/files.h"
#include "platform/com/remoting.h"

bool DatabaseAvailable() {
  try {
    if (!PrimaryDBExists()) return false;
    const std::string folder = PrimaryDBFolderWithoutDatabase();
    if (folder.empty()) return true;
    REPORT_FAILURE("The recorded database folder \"%s\" holds no database;  it is not opened.",
                   folder.c_str());
    return false;
  } catch (...) {
    return false;
  }
}

void KeepDatabasePrivate() {
  try {
    KeepFolderPrivate(GetPrimaryDBPath().c_str());
  } catch (...) {
    // No record, no folder to keep.
  }
}

HRESULT MgrFactory::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid != IID_IUnknown && iid != IID_OF(IClassFactory)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG MgrFactory::AddRef() {
  LONG count = refs_.load();
  // A count of -1 restarts at 1, so the sequence 0, 1, -1, 1 tells a fully released factory from
  // one never referenced.
  while (!refs_.compare_exchange_weak(count, count < 0 ? 1 : count + 1)) {
  }
  return static_cast<ULONG>(count < 0 ? 1 : count + 1);
}

ULONG MgrFactory::Release() {
  LONG count = refs_.load();
  do {
    if (count <= 0) return 0;
  } while (!refs_.compare_exchange_weak(count, count == 1 ? -1 : count - 1));
  return static_cast<ULONG>(count == 1 ? 0 : count - 1);
}

HRESULT MgrFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!DatabaseAvailable()) return PEL_E_NODATABASE;
  HRESULT hr = server_.QueryInterface(iid, out);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return hr;
  }
  // Nulls *out before releasing, so a failed call leaves the client no pointer to a reference
  // already given back.
  auto giveBack = [out] { static_cast<IUnknown*>(std::exchange(*out, nullptr))->Release(); };
  try {
    server_.Start();
    // The handlers that follow every change (the category cache) run before the client's first
    // call, whether or not it ever opens a session.
    server_.StartScheduler();
    return S_OK;
  } catch (const curator::AbortException&) {
    giveBack();
    return E_ABORT;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught creating the Curator.");
    giveBack();
    return E_UNEXPECTED;
  }
}

HRESULT MgrFactory::LockServer(BOOL lock) {
  if (lock) {
    app_.Lock();
    // Counted only after the application's lock is taken, so a concurrent FALSE cannot give back a
    // hold not yet there.
    ++locks_;
    return S_OK;
  }
  LONG count = locks_.load();
  do {
    if (count <= 0) return S_OK;
  } while (!locks_.compare_exchange_weak(count, count - 1));
  app_.Unlock();
  return S_OK;
}

void MgrFactory::Revoke() {
  CoDisconnectObject(static_cast<IClassFactory*>(this), 0);
  // Clearing the cookie first makes a second call skip the revocation.
  if (cookie_) CoRevokeClassObject(std::exchange(cookie_, 0));
}
