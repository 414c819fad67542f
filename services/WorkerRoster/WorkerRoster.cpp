/*
 * Polls and commands a set of thread holders that components enter through RegisterHolder. Each
 * pass works on a snapshot from Holders, so the lock is never held during a call to a holder, and
 * a holder that fails is taken out of the real list by Remove while the pass goes on. Errors of
 * single holders stay inside the pass; only a failure of the roster's own work becomes
 * E_UNEXPECTED.
 */
#include "services/WorkerRoster/WorkerRoster.h"

#include <algorithm>

#include "Common/ReportMacros.h"

std::vector<Face<IThreadHolder>> WorkerRoster::Holders() {
  std::lock_guard<std::mutex> hold(lock_);
  // The copy is made before the guard is destroyed, so each holder gains its extra reference under
  // the lock.
  return holders_;
}

void WorkerRoster::Remove(IThreadHolder* holder) {
  // Locals go in reverse order, so this must stay declared before the guard; otherwise a holder's
  // last release could call back in with the mutex still held.
  Face<IThreadHolder> removed;  // released after the lock is given back
  std::lock_guard<std::mutex> hold(lock_);
  auto it = std::find_if(holders_.begin(), holders_.end(),
                         [holder](const Face<IThreadHolder>& h) { return h.p == holder; });
  // Another thread may have removed the same holder since the snapshot was taken.
  if (it == holders_.end()) return;
  removed = std::move(*it);
  holders_.erase(it);
}

HRESULT WorkerRoster::GetTotalThreads(LONG* count) {
  if (!count) return E_INVALIDARG;
  try {
    *count = 0;
    // The sum is kept apart from the caller's variable, which stays 0 if the pass is broken off.
    LONG total = 0;
    // The snapshot lives until the loop ends, so Remove cannot disturb the iteration or free the
    // holder being called.
    for (const Face<IThreadHolder>& holder : Holders()) {
      LONG n = 0;
      HRESULT hr = E_FAIL;
      try {
        hr = holder->GetNumThreads(&n);
      } catch (...) {
        REPORT_CAUGHT(
            "Caught an exception calling GetNumThreads;  removing the ThreadHolder from the "
            "managed map.");
        hr = E_FAIL;
      }
      total += n;
      // With counts 3, 0 and 2 the total is 5 and the second holder leaves the list.
      if (FAILED(hr) || n == 0) Remove(holder.p);
    }
    *count = total;
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught polling for thread count.");
  }
  return E_UNEXPECTED;
}

void WorkerRoster::CallEach(HRESULT (IThreadHolder::*method)()) {
  for (const Face<IThreadHolder>& holder : Holders()) {
    HRESULT hr = E_FAIL;
    try {
      // The pointer names a virtual method, so the call reaches the holder's own override.
      hr = (holder.p->*method)();
    } catch (...) {
      hr = E_FAIL;
    }
    if (FAILED(hr)) Remove(holder.p);
  }
}

HRESULT WorkerRoster::StopThreads() {
  try {
    // Holders that fail are dropped inside CallEach, so the answer is S_OK even if every one of
    // them did.
    CallEach(&IThreadHolder::StopThreads);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught stopping threads.");
  }
  return E_UNEXPECTED;
}

HRESULT WorkerRoster::TerminateThreads() {
  try {
    CallEach(&IThreadHolder::TerminateThreads);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught terminating threads.");
  }
  return E_UNEXPECTED;
}

HRESULT WorkerRoster::Activate() {
  active_ = 1;
  return S_OK;
}

HRESULT WorkerRoster::RegisterHolder(IThreadHolder* holder) {
  if (!holder) return S_OK;
  try {
    std::lock_guard<std::mutex> hold(lock_);
    // Search and insertion share one lock, so two threads entering the same pointer at once still
    // make one entry.
    bool known = std::any_of(holders_.begin(), holders_.end(),
                             [holder](const Face<IThreadHolder>& h) { return h.p == holder; });
    if (!known) holders_.emplace_back(holder);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering a ThreadHolder.");
  }
  return E_UNEXPECTED;
}

HRESULT WorkerRoster::IsActive() { return active_ ? S_OK : S_FALSE; }
