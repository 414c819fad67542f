#include "curator/SchedulerLink.h"

#include "curator/interfaces/CategoryEvents.h"
#include "curator/interfaces/TaskControl.h"

namespace curator {

bool SchedulerLink::Begin(ICurator* curator) {
  End();
  Face<ICategory> category;
  if (!curator || FAILED(curator->GetCategoryIDed(ArkID_Scheduler, &category.p))) return false;
  if (FAILED(
          category->QueryInterface(IID_IPelScheduler, reinterpret_cast<void**>(&scheduler_.p)))) {
    scheduler_.p = nullptr;
    return false;
  }
  Face<ITaskControl> control = QueryFace<ITaskControl>(scheduler_.p);
  if (!control.p || FAILED(control->Startup())) return true;
  // The server's start, told at once rather than through the root's caller thread: the handlers
  // that start with the server run before the server answers its next call.
  if (Face<ICuratorEvents> events = QueryFace<ICuratorEvents>(scheduler_.p); events.p)
    events->OnCuratorStart();
  return true;
}

void SchedulerLink::End() {
  if (scheduler_.IsEmpty()) return;
  if (Face<ITaskControl> control = QueryFace<ITaskControl>(scheduler_.p); control.p)
    control->Shutdown();
  scheduler_.Release();
}

}  // namespace curator
