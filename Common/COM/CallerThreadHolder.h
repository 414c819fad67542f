// CallerThreadHolder: the caller threads of the process, one per distinct sink pointer (keyed by
// the whole pointer), shared by every connection point the sink is advised on. One per module,
// never freed; used on the server's message-loop thread (a lock keeps it sound when the thread
// manager calls from another thread). A sink of that thread's own apartment gets a caller without
// a thread, whose notifications the thread delivers itself (DeliverHere).
//
// As IThreadHolder it lets the thread manager count, stop and prune the threads. A thread is never
// killed on this platform: told to stop, it ends by itself at its next wake-up, or when the sink
// call it is in returns, releasing what it holds. A sink call has no time limit while its client
// lives (a process that stops answering is cut off by the runtime's keep-alive); only a thread that
// was told to stop and is still inside a call StopBound() later stops being counted, so that a busy
// client holds up the end of the server no longer than that. TerminateThreads drops every thread
// at once.
#pragma once

#include <atomic>

#include "Common/COM/CallerThread.h"
#include "Common/COM/NotificationBase.h"
#include "Common/Ptr.h"
#include "Common/ValMap.h"
#include "platform/base/threads.h"
#include "services/interfaces/ThreadManager.h"

// How long a thread told to stop may stay in a sink call before it is no longer counted
// (milliseconds).
constexpr DWORD kStoppingCallBoundMs = 20000;

// The thread manager's registry of holders when the manager is active (a reference the caller
// releases); NULL when it is not active or cannot be made.
IThreadHolderRegistry* ActiveThreadHolderRegistry();

class CallerThreadHolder final : public IThreadHolder {
 public:
  static CallerThreadHolder& Instance();

  // IUnknown: IUnknown and IThreadHolder. The count only counts; the holder is never freed.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IThreadHolder
  // Pings every sink, drops the threads that have ended (and those told to stop more than
  // StopBound() ago that are still in a sink call) and answers how many are left (callers without
  // a thread are not counted); at 0 the thread manager's registry is let go (the next Advise
  // registers again). E_INVALIDARG for NULL.
  HRESULT GetNumThreads(LONG* count) override;
  // Tells every thread to stop. S_OK.
  HRESULT StopThreads() override;
  // Tells every thread to stop and drops them all (see above). S_OK.
  HRESULT TerminateThreads() override;

  // Registers with the thread manager (WorkerRoster, in-process) when it is active; otherwise the
  // holder stays unregistered and only counting and stopping from outside are lost.
  void RegisterWithRoster();
  bool IsRegistered();

  // The work events of every thread: reset before a change is queued, set after.
  void ResetAll();
  void WakeAll();
  // Posts a keep-alive ping to every thread, dropping entries without one. A sink served without
  // a thread lives on the server's thread and cannot be cut off: it is not pinged.
  void PingAll();

  // One more connection of the sink, served by its running caller (an ended or stopped one is
  // replaced by a new one: with `onThisThread`, a caller without a thread for a sink of the
  // calling thread's apartment, else a thread); registers with the thread manager when not
  // registered. The connections are counted per sink, whichever caller serves them.
  Ptr<CallerThread> Connect(IUnknown* sink, bool onThisThread = false);
  // One connection of the sink fewer; at 0 its thread is told to stop.
  void Disconnect(IUnknown* sink);
  // Posts to the sink's thread. false (and the entry dropped) when the sink has no running thread.
  bool Post(IUnknown* sink, const Ptr<NotificationBase>& notification);
  // The sink's thread; empty when it has none.
  Ptr<CallerThread> Find(IUnknown* sink);
  // Whether notifications wait for a caller without a thread of the calling thread.
  bool WaitingHere();
  // Delivers what waits for the callers without a thread of the calling thread, each in posting
  // order (CallerThread::DeliverQueued), until nothing waits.
  void DeliverHere();

  // How long a thread told to stop is counted while it is still in a sink call
  // (kStoppingCallBoundMs unless a test lowers it).
  static DWORD StopBound();
  static void SetStopBound(DWORD milliseconds);

 private:
  CallerThreadHolder();

  CriticalSection lock_;
  ValMap<IUnknown*, Ptr<CallerThread>> threads_;
  ValMap<IUnknown*, LONG> connections_;
  std::atomic<LONG> refs_{0};
  IThreadHolderRegistry* registry_ = nullptr;
};
