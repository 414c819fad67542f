// The server's hold on the scheduler from the first client to the server's stop: found through
// the category "Scheduler" (whose installed handler answers IPelScheduler), started and told that
// the server started on Begin, shut down on End. A database without the scheduler simply has none
// to drive.
#pragma once

#include "Common/COM/Face.h"
#include "curator/interfaces/Curator.h"

namespace curator {

class SchedulerLink {
 public:
  SchedulerLink() = default;
  SchedulerLink(const SchedulerLink&) = delete;
  SchedulerLink& operator=(const SchedulerLink&) = delete;
  ~SchedulerLink() { End(); }

  // Finds the scheduler and calls its Startup; once started, its OnCuratorStart, so that the
  // handlers it runs with the server are running when Begin returns. True when there is one.
  bool Begin(ICurator* curator);
  // Calls the held scheduler's Shutdown (the result is not used) and lets it go.
  void End();
  bool HasScheduler() const { return !scheduler_.IsEmpty(); }

 private:
  Face<IUnknown> scheduler_;  // as IPelScheduler
};

}  // namespace curator
