#include "Common/COM/CallerThread.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "Common/AppError.h"
#include "Common/ReportMacros.h"
#include "platform/com/com.h"
#include "platform/com/remoting.h"

namespace {
unsigned long ThreadIdText() { return static_cast<unsigned long>(GetCurrentThreadId()); }

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

CallerThread::CallerThread(IUnknown* sink) {
  HRESULT hr = CoMarshalInterThreadInterfaceInStream(IID_IUnknown, sink, &marshalledSink_);
  if (FAILED(hr)) {
    marshalledSink_ = nullptr;
    REPORT_HRESULT(hr);
  }
  try {
    std::thread(&CallerThread::ThreadFunc, this).detach();
    ready_.Wait();
  } catch (const std::system_error&) {
    // No thread: the sink is called on the posting thread, as when the thread cannot enter COM.
    noCom_ = true;
  }
  if (noCom_) {
    if (marshalledSink_) {
      CoReleaseMarshalData(marshalledSink_);
      marshalledSink_->Release();
    }
    sink_ = sink;
    sink_->AddRef();
  }
  // The thread consumed it.
  marshalledSink_ = nullptr;
}

CallerThread::CallerThread(IUnknown* sink, OnThisThread)
    : sink_(sink), ownThread_(GetCurrentThreadId()) {
  sink_->AddRef();
}

CallerThread::~CallerThread() {
  Stop();
  {
    CriticalSectionLock lock(lock_);
    queue_.Clear();
  }
  if (marshalledSink_) marshalledSink_->Release();
  if (sink_) sink_->Release();
}

void CallerThread::Stop() {
  {
    CriticalSectionLock lock(lock_);
    running_ = false;
    if (stoppedAt_ == 0) stoppedAt_ = std::max<int64_t>(NowMs(), 1);  // never 0 once stopped
  }
  work_.Set();
  if (OnOwnThread()) {
    // No thread to end: what waits is dropped here, and on its own thread the sink is let go at
    // once, as an ending caller thread lets go of its proxy.
    DropQueued();
    exitCode_ = 0;
    if (ownThread_ == GetCurrentThreadId() && sink_) std::exchange(sink_, nullptr)->Release();
  }
}

DWORD CallerThread::StoppedFor() const {
  const int64_t at = stoppedAt_.load();
  return at == 0 ? 0 : static_cast<DWORD>(std::max<int64_t>(NowMs() - at, 0));
}

void CallerThread::ThreadFunc(CallerThread* self) {
  Ptr<CallerThread> hold(self);
  self->Run();
}

void CallerThread::Run() {
  REPORT_LIFETIME_BEGIN("Starting CallerThread::ThreadFunc for thread 0x%08lx...", ThreadIdText());
  threadId_ = GetCurrentThreadId();
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    noCom_ = true;
    ready_.Set();  // the constructor gives the marshalled sink up and keeps the caller's pointer
  } else {
    HRESULT hr = CoGetInterfaceAndReleaseStream(marshalledSink_, IID_IUnknown,
                                                reinterpret_cast<void**>(&sink_));
    if (FAILED(hr)) {
      sink_ = nullptr;
      REPORT_HRESULT(hr);
    }
    ready_.Set();
    try {
      if (!sink_) throw QuietError();
      while (running_) {
        work_.Wait();
        // Reset before draining: a notification posted from here on sets the event again, so it
        // is delivered by this drain or the next one.
        work_.Reset();
        Drain();
      }
    } catch (const QuietError&) {
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught firing connection-point notifications.");
    }
    {
      CriticalSectionLock lock(lock_);
      running_ = false;
    }
    DropQueued();
    if (sink_) std::exchange(sink_, nullptr)->Release();
    CoUninitialize();
  }
  REPORT_LIFETIME_END("Ending CallerThread::ThreadFunc for thread 0x%08lx.", ThreadIdText());
  exitCode_ = 0;
}

void CallerThread::Drain() {
  while (running_) {
    Ptr<NotificationBase> next;
    {
      CriticalSectionLock lock(lock_);
      if (queue_.IsEmpty()) return;
      next = queue_.Pop();
    }
    next->Fire(sink_, &running_);
  }
}

void CallerThread::DropQueued() {
  Queue<Ptr<NotificationBase>, 10> dropped;
  CriticalSectionLock lock(lock_);
  while (!queue_.IsEmpty()) dropped.Push(queue_.Pop());
}

void CallerThread::DeliverQueued() {
  if (!OnOwnThread() || ownThread_ != GetCurrentThreadId() || delivering_) return;
  delivering_ = true;
  try {
    Drain();
  } catch (const QuietError&) {
    Stop();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught firing connection-point notifications.");
  }
  delivering_ = false;
}

bool CallerThread::HasQueued() {
  CriticalSectionLock lock(lock_);
  return !queue_.IsEmpty();
}

void CallerThread::Post(const Ptr<NotificationBase>& notification) {
  {
    CriticalSectionLock lock(lock_);
    if (!running_) return;
    queue_.Push(notification->Clone());
  }
  if (!noCom_) return;
  try {
    Drain();
  } catch (const QuietError&) {
    Stop();
    DropQueued();
  }
}
