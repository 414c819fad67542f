// The thread manager WorkerRoster and the thread holders it manages. A process creates the
// manager in-process (one object per apartment), activates it, and asks it for the number of
// worker threads that components loaded into it still run, and to stop them, before it quits.
// Components that own worker threads register a thread holder when IsActive answers S_OK.
#pragma once

#include "platform/com/unknown.h"

// Implemented by a component that owns worker threads.
struct IThreadHolder : IUnknown {
  // The number of its threads that still run.
  virtual HRESULT GetNumThreads(LONG* count) = 0;
  // Asks its threads to end.
  virtual HRESULT StopThreads() = 0;
  // Ends its threads at once.
  virtual HRESULT TerminateThreads() = 0;
};
TAMSEL_INTERFACE(IThreadHolder, "{8F791FA0-4161-11D4-9EF4-00C0F01C8614}")

struct IWorkerRoster : IUnknown {
  // The sum of the holders' counts (0 at once, also when a call fails). A holder whose call
  // fails, throws or answers 0 leaves the set and is released. S_OK, E_UNEXPECTED.
  virtual HRESULT GetTotalThreads(LONG* count) = 0;
  // Calls every holder's StopThreads; a holder whose call fails or throws leaves the set.
  // S_OK, E_UNEXPECTED.
  virtual HRESULT StopThreads() = 0;
  // The same with TerminateThreads.
  virtual HRESULT TerminateThreads() = 0;
  // From now on IsActive answers S_OK; the manager never becomes inactive again. S_OK.
  virtual HRESULT Activate() = 0;
};
TAMSEL_INTERFACE(IWorkerRoster, "{C37FA560-4226-11D4-9EF4-00C0F01C8614}")

struct IThreadHolderRegistry : IUnknown {
  // Enters the holder with one reference held by the manager; a holder already there, or NULL,
  // changes nothing. S_OK, E_UNEXPECTED.
  virtual HRESULT RegisterHolder(IThreadHolder* holder) = 0;
  // S_OK after Activate, S_FALSE before.
  virtual HRESULT IsActive() = 0;
};
TAMSEL_INTERFACE(IThreadHolderRegistry, "{FC0F0EC1-4163-11D4-9EF4-00C0F01C8614}")

// ProgID "Greyfen.WorkerRoster"; in-process, threading model "Both". Create it with
// CLSCTX_INPROC_SERVER for IWorkerRoster or IThreadHolderRegistry.
inline constexpr CLSID CLSID_WorkerRoster = MakeGuid("{4B359620-4210-11D4-9EF4-00C0F01C8614}");
