#include "curator/SchedulerLink.h"

#include "curator/interfaces/TaskControl.h"

namespace curator {

namespace {
void Drive(IUnknown* scheduler, HRESULT (ITaskControl::*step)()) {
  Face<ITaskControl> control;
  if (FAILED(
          scheduler->QueryInterface(IID_OF(ITaskControl), reinterpret_cast<void**>(&control.p)))) {
    control.p = nullptr;
    return;
  }
  (control.p->*step)();
}
}  // namespace

bool SchedulerLink::Begin(ICurator* curator) {
  End();
  Face<ICategory> category;
  if (!curator || FAILED(curator->GetCategoryIDed(ArkID_Scheduler, &category.p))) return false;
  if (FAILED(
          category->QueryInterface(IID_IPelScheduler, reinterpret_cast<void**>(&scheduler_.p)))) {
    scheduler_.p = nullptr;
    return false;
  }
  Drive(scheduler_.p, &ITaskControl::Startup);
  return true;
}

void SchedulerLink::End() {
  if (scheduler_.IsEmpty()) return;
  Drive(scheduler_.p, &ITaskControl::Shutdown);
  scheduler_.Release();
}

}  // namespace curator
