/*
 * Counts the registered threads whenever a quit is waiting and says whether it must wait for them.
 * HoldQuit remembers when holding began and tells the threads to stop each time it holds. Release
 * drops the roster and ends the hold.
 */
#include "browser/Tamsel/QuitHoldBack.h"

#include <utility>

#include "Common/ReportMacros.h"
#include "platform/base/exception.h"

void QuitHoldBack::Attach(IWorkerRoster* roster) {
  // The new reference is taken first, so attaching the roster already held cannot free it.
  if (roster) roster->AddRef();
  Release();
  roster_ = roster;
}

void QuitHoldBack::Release() {
  holding_ = false;
  if (IWorkerRoster* roster = std::exchange(roster_, nullptr)) roster->Release();
}

bool QuitHoldBack::HoldQuit(DWORD now) {
  if (!roster_) return false;
  try {
    LONG threads = 0;
    if (FAILED(roster_->GetTotalThreads(&threads))) threads = 0;
    // Unsigned subtraction outlasts the tick counter's wrap: held since 4294967000 and looked at
    // 9704 gives 10000, which ends the wait.
    if (threads > 0 && holding_ && now - heldSince_ >= kLimitMs) {
      REPORT_WARNING("Quitting with %ld worker threads still running.", static_cast<long>(threads));
      threads = 0;
    }
    if (threads <= 0) {
      Release();
      return false;
    }
    if (!holding_) {
      holding_ = true;
      heldSince_ = now;
    }
    roster_->StopThreads();
    return true;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught stopping threads.");
  }
  return false;
}

void QuitHoldBack::Prune() {
  if (!roster_) return;
  try {
    LONG threads = 0;
    roster_->GetTotalThreads(&threads);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught pruning threads.");
  }
}
