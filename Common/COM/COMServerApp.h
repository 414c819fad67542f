// COMServerApp: the application base of an out-of-process server. It keeps the server's lock
// count, stops the server by a timer when nobody holds it (5 s after start, 10 s after the last
// lock goes), installs the program's message filter and stops at once when the user's login
// session ends. Everything runs on the thread whose message loop serves the incoming calls.
//
// A program derives from it, registers and revokes its class objects in RegisterFactories and
// RevokeFactories, and hands Lock and Unlock to its objects and class factories.
#pragma once

#include <atomic>

#include "Common/KivModule.h"
#include "platform/com/remoting.h"

class COMServerApp : public KivModule, public IUnknown {
 public:
  static constexpr UINT_PTR kShutdownTimerId = 1;
  static constexpr UINT kFirstShutdownDelayMs = 5000;
  static constexpr UINT kLaterShutdownDelaySeconds = 10;
  static constexpr int kQuitCode = 3827;

  // appName: the caption of the message box shown when the runtime does not start.
  explicit COMServerApp(const char* appName);
  ~COMServerApp() override;
  COMServerApp(const COMServerApp&) = delete;
  COMServerApp& operator=(const COMServerApp&) = delete;

  // The module base's start with the fault handler, the runtime (its single-threaded apartment),
  // the hidden "timer" window, then StartServer. FALSE ends the program.
  BOOL InitInstance() override;
  // Destroys the timer window, leaves the runtime, then the module base's end.
  int ExitInstance() override;

  virtual void RegisterFactories() = 0;
  virtual void RevokeFactories() = 0;
  virtual void KillShutdownTimer();
  // Arms the shutdown timer for 10 s; nothing once the server has stopped.
  virtual void ArmShutdownTimer();
  // Installs the message filter, RegisterFactories, holds the server process and arms the first
  // shutdown timer (5 s).
  virtual void StartServer();
  // Kills the timer, releases the server process, RevokeFactories, restores the previous message
  // filter and posts the quit with kQuitCode. Runs once; later calls do nothing.
  virtual void StopServer();
  // A lock holds the server: the shutdown timer is killed while the count is above 0.
  virtual void Lock();
  // The last unlock arms the shutdown timer (not after the stop). An unlock without a lock
  // changes nothing.
  virtual void Unlock();

  LONG LockCount() const { return lockCount_.load(); }
  bool ServerStopped() const { return stopped_; }
  // The hidden window that carries the shutdown timer and receives WM_ENDSESSION (NULL outside
  // InitInstance..ExitInstance). Any thread may post to it.
  HWND TimerWindow() const { return timerWindow_.hwnd; }
  // The application's message filter (no reference added).
  IMessageFilter* MessageFilter() { return &filter_; }

  // IUnknown of the application object: IUnknown and IMessageFilter. Never freed.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

 protected:
  // The shutdown timer fired: StopServer, unless a lock arrived after it was armed.
  void OnShutdownTimer();
  // The login session ends (WM_ENDSESSION): the trace line, then StopServer when `ending`.
  void OnEndSession(bool ending);

 private:
  class XMessageFilter final : public IMessageFilter {
   public:
    explicit XMessageFilter(COMServerApp& app) : app_(app) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
      return app_.QueryInterface(iid, out);
    }
    ULONG AddRef() override { return app_.AddRef(); }
    ULONG Release() override { return app_.Release(); }
    DWORD HandleInComingCall(DWORD callType, HTASK callerTask, DWORD tickCount,
                             LPINTERFACEINFO interfaceInfo) override;
    DWORD RetryRejectedCall(HTASK calleeTask, DWORD tickCount, DWORD rejectType) override;
    DWORD MessagePending(HTASK calleeTask, DWORD tickCount, DWORD pendingType) override;

   private:
    COMServerApp& app_;
  };

  struct ServerTimerWindow {
    HWND hwnd = nullptr;
    UINT_PTR timerId = 0;  // as returned when the shutdown timer was last armed
  };

  static LRESULT TimerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool CreateTimerWindow();
  void DestroyTimerWindow();
  void SetShutdownTimer(UINT elapseMs);
  void RestoreMessageFilter();

  const char* appName_;
  ServerTimerWindow timerWindow_;
  std::atomic<LONG> lockCount_{0};
  std::atomic<LONG> refs_{0};
  IMessageFilter* previousFilter_ = nullptr;  // one reference
  bool filterInstalled_ = false;
  bool oleStarted_ = false;
  bool stopped_ = false;
  XMessageFilter filter_{*this};
};
