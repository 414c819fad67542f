/*
 * Runs the life of an out-of-process COM server on the thread of its message loop. InitInstance
 * enters COM, makes the hidden window and calls StartServer; from then on the lock count and one
 * window timer decide when the server ends. Lock and Unlock kill and arm that timer, its WM_TIMER
 * reaches OnShutdownTimer through the window procedure, and StopServer undoes StartServer and
 * posts the quit. The nested message filter passes COM's questions on to the filter installed
 * before it, with a default where there was none.
 */
#include "Common/COM/COMServerApp.h"

#include <utility>

#include "Common/ReportMacros.h"
#include "Common/SException.h"
#include "platform/base/exception.h"
#include "platform/base/faultsignals.h"
#include "platform/base/messagebox.h"
#include "platform/com/module/module_lock.h"

COMServerApp::COMServerApp(const char* appName) : appName_(appName) {}

// The window's user data points to this object, so the window must not outlive it.
COMServerApp::~COMServerApp() {
  DestroyTimerWindow();
  if (previousFilter_) std::exchange(previousFilter_, nullptr)->Release();
}

BOOL COMServerApp::InitInstance() {
  if (!KivModule::InitInstance()) return FALSE;
  // The fault handler must not read the registry: the log file's name is learnt first.
  DebugReports::LogFileName();
  InstallFaultHandler(&ReportFault);

  // S_FALSE, for a thread that was in COM already, passes this test and needs its CoUninitialize
  // too.
  if (FAILED(CoInitialize(nullptr))) {
    MessageBox(nullptr,
               "The Windows OLE component didn't start.\nThis is a serious error, but rebooting "
               "may correct the error.\nIf that fails, try using the Setup utility to repair this "
               "application.",
               appName_, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  oleStarted_ = true;
  try {
    if (!CreateTimerWindow()) return FALSE;
    StartServer();
    return TRUE;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught starting a COMServerApp.");
  }
  DestroyTimerWindow();
  return FALSE;
}

int COMServerApp::ExitInstance() {
  DestroyTimerWindow();
  if (oleStarted_) {
    oleStarted_ = false;
    CoUninitialize();
  }
  return KivModule::ExitInstance();
}

bool COMServerApp::CreateTimerWindow() {
  if (timerWindow_.hwnd) return true;
  HWND hwnd = CreateMessageWindow(&TimerWindowProc, "timer");
  if (!hwnd) return false;
  SetWindowUserData(hwnd, reinterpret_cast<LONG_PTR>(this));
  timerWindow_.hwnd = hwnd;
  return true;
}

void COMServerApp::DestroyTimerWindow() {
  if (!timerWindow_.hwnd) return;
  HWND hwnd = std::exchange(timerWindow_.hwnd, nullptr);
  timerWindow_.timerId = 0;
  // Timers of a destroyed window come no more.
  DestroyWindow(hwnd);
}

LRESULT COMServerApp::TimerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* app = reinterpret_cast<COMServerApp*>(GetWindowUserData(hwnd));
  if (app && message == WM_TIMER) {
    app->OnShutdownTimer();
    return 0;
  }
  if (app && message == WM_ENDSESSION) {
    app->OnEndSession(wParam != 0);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void COMServerApp::OnShutdownTimer() {
  // No exception may pass through the window procedure into the system's dispatch code.
  try {
    // A timer that came due before a client arrived stops nothing: the lock killed it, and the
    // next unlock arms it again.
    if (lockCount_.load() > 0) {
      // A window timer repeats until it is killed; left alone, it would fire again while clients
      // hold the server.
      KillShutdownTimer();
      return;
    }
    StopServer();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught responding to the shutdown timer.");
  }
}

void COMServerApp::OnEndSession(bool ending) {
  try {
    REPORT_TRACE("The user's login session is ending before this server;  forcing shutdown.");
    if (ending) StopServer();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught responding to WM_ENDSESSION.");
  }
}

void COMServerApp::SetShutdownTimer(UINT elapseMs) {
  if (!timerWindow_.hwnd || stopped_) return;
  // Arming with the same id on the same window replaces the pending timer, so the full wait starts
  // again.
  timerWindow_.timerId = ::SetTimer(timerWindow_.hwnd, kShutdownTimerId, elapseMs, nullptr);
}

void COMServerApp::KillShutdownTimer() {
  if (!timerWindow_.hwnd || !timerWindow_.timerId) return;
  ::KillTimer(timerWindow_.hwnd, std::exchange(timerWindow_.timerId, 0));
}

void COMServerApp::ArmShutdownTimer() { SetShutdownTimer(kLaterShutdownDelaySeconds * 1000); }

void COMServerApp::StartServer() {
  IMessageFilter* previous = nullptr;
  // The filter goes in before the factories, so the first call a client makes passes through it. A
  // failure is only reported, and the server runs without the filter.
  HRESULT hr = CoRegisterMessageFilter(&filter_, &previous);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
  } else {
    filterInstalled_ = true;
    previousFilter_ = previous;
  }
  RegisterFactories();
  CoAddRefServerProcess();
  SetShutdownTimer(kFirstShutdownDelayMs);
}

void COMServerApp::StopServer() {
  // A second stop (the forced shutdown, then the timer or the session's end) finds the factories
  // revoked and the quit posted already.
  if (stopped_) return;
  // Set before the rest, because revoking the factories can drop locks: an Unlock from there must
  // not arm the timer, and a nested StopServer must return at once.
  stopped_ = true;
  KillShutdownTimer();
  // When the process count reaches zero, COM suspends the class objects, so no new activation gets
  // in before they are revoked.
  CoReleaseServerProcess();
  RevokeFactories();
  RestoreMessageFilter();
  PostQuitMessage(kQuitCode);
}

// Catches everything itself, so that StopServer still gets to post the quit.
void COMServerApp::RestoreMessageFilter() {
  try {
    if (filterInstalled_) {
      filterInstalled_ = false;
      IMessageFilter* ours = nullptr;
      // COM takes its own reference on the filter put back and hands ours out with one; that one
      // and the reference in previousFilter_ are both given up below.
      HRESULT hr = CoRegisterMessageFilter(previousFilter_, &ours);
      if (FAILED(hr)) REPORT_HRESULT(hr);
      if (ours) ours->Release();
    }
    if (previousFilter_) std::exchange(previousFilter_, nullptr)->Release();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught unregistering the message filter.");
  }
}

void COMServerApp::Lock() {
  if (lockCount_.load() == 0) KillShutdownTimer();
  ++lockCount_;
  ModuleLock();
}

// The exchange loop repeats until it lowers the very value it tested. From 2 to 1 only
// ModuleUnlock follows; from 1 to 0 the timer is armed as well. At 0 it returns before
// ModuleUnlock, which would otherwise outnumber ModuleLock.
void COMServerApp::Unlock() {
  LONG count = lockCount_.load();
  do {
    if (count <= 0) return;
  } while (!lockCount_.compare_exchange_weak(count, count - 1));
  ModuleUnlock();
  if (count - 1 == 0 && !stopped_) ArmShutdownTimer();
}

HRESULT COMServerApp::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  // The filter forwards its QueryInterface here, so both faces give the same IUnknown, as COM
  // identity demands.
  if (iid == IID_IUnknown) {
    *out = static_cast<IUnknown*>(this);
  } else if (iid == IID_OF(IMessageFilter)) {
    *out = static_cast<IMessageFilter*>(&filter_);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG COMServerApp::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG COMServerApp::Release() {
  LONG count = refs_.load();
  do {
    if (count <= 0) return 0;
  } while (!refs_.compare_exchange_weak(count, count - 1));
  return static_cast<ULONG>(count - 1);
}

DWORD COMServerApp::XMessageFilter::HandleInComingCall(DWORD callType, HTASK callerTask,
                                                       DWORD tickCount,
                                                       LPINTERFACEINFO interfaceInfo) {
  try {
    if (!app_.previousFilter_) return SERVERCALL_ISHANDLED;
    DWORD answer =
        app_.previousFilter_->HandleInComingCall(callType, callerTask, tickCount, interfaceInfo);
    // SERVERCALL_ISHANDLED is 0, so another answer turns the call away or delays it; it is logged
    // and passed on unchanged.
    if (answer != 0)
      REPORT_WARNING("COMServerApp::XMessageFilter::HandleInComingCall: prevFilter returned %ld.",
                     static_cast<long>(answer));
    return answer;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught filtering an incoming COM call.");
  }
  return SERVERCALL_ISHANDLED;
}

DWORD COMServerApp::XMessageFilter::RetryRejectedCall(HTASK calleeTask, DWORD tickCount,
                                                      DWORD rejectType) {
  try {
    REPORT_WARNING("COMServerApp::XMessageFilter::RetryRejectedCall: calledTask==0x%08lx.",
                   static_cast<unsigned long>(calleeTask));
    // -1 makes COM give the call up, and the caller gets the failure; 0 or more would ask for a
    // retry.
    if (!app_.previousFilter_) return static_cast<DWORD>(-1);
    return app_.previousFilter_->RetryRejectedCall(calleeTask, tickCount, rejectType);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught retrying a rejected call.");
  }
  return static_cast<DWORD>(-1);
}

DWORD COMServerApp::XMessageFilter::MessagePending(HTASK calleeTask, DWORD tickCount,
                                                   DWORD pendingType) {
  try {
    if (!app_.previousFilter_) return PENDINGMSG_WAITNOPROCESS;
    return app_.previousFilter_->MessagePending(calleeTask, tickCount, pendingType);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught filtering pending non-COM message.");
  }
  return PENDINGMSG_WAITNOPROCESS;
}
