// The class object of the server object `Curator`: one static object that hands every client the
// one server object, starting it on first need. Without a database it makes nothing.
#pragma once

#include <atomic>

#include "Common/COM/COMServerApp.h"
#include "curator/Curator.h"

// Whether the per-user database record exists and its Path names a folder there that is empty or
// holds a database: not a folder of the user's (PrimaryDBFolderWithoutDatabase, reported).
bool DatabaseAvailable();
// Takes group and other access away from the database folder the record names (made by an
// earlier version or by hand): the objects are the user's alone.
void KeepDatabasePrivate();

class MgrFactory final : public IClassFactory {
 public:
  // server and app are kept, not owned.
  MgrFactory(curator::Curator& server, COMServerApp& app) : server_(server), app_(app) {}
  MgrFactory(const MgrFactory&) = delete;
  MgrFactory& operator=(const MgrFactory&) = delete;

  // IUnknown: counts, never frees; a release at 0 leaves the count at -1.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // No aggregation; PEL_E_NODATABASE without a database; else the server object, started, with
  // its scheduler (Curator::StartScheduler). E_ABORT when the server object cannot open its
  // store.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  // TRUE holds the server; FALSE gives back one hold taken this way.
  HRESULT LockServer(BOOL lock) override;

  // The registration cookie of CoRegisterClassObject.
  DWORD* Cookie() { return &cookie_; }
  // Disconnects the factory's clients and revokes its registration.
  void Revoke();

 private:
  curator::Curator& server_;
  COMServerApp& app_;
  DWORD cookie_ = 0;
  std::atomic<LONG> refs_{0};
  std::atomic<LONG> locks_{0};
};
