/*
 * Installs the stock user tree and then schedules its UI handler, or takes that handler off the
 * tree again. The order matters: the schedule targets "The Category tree", so nothing is scheduled
 * until the stock tree has been made. Removal is best effort and answers S_OK whatever happens.
 */
#include "userarks/Shelfkeeper/StockRegistration.h"

#include "Common/COM/Face.h"
#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "scheduler/interfaces/Scheduler.h"
#include "userarks/interfaces/UIArks.h"

namespace {

// Start the handler of "The Category tree" at every start of the server, stop it when the
// scheduler shuts down, never remove the run.
HRESULT ScheduleUiArkHandler(ICurator* server) {
  Face<ICategory> category;
  if (FAILED(server->GetCategoryIDed(ArkID_Scheduler, &category.p)) || !category.p) {
    category.p = nullptr;
    return E_FAIL;
  }
  Face<IHandlerSchedule> scheduler;
  if (FAILED(category->QueryInterface(IID_OF(IHandlerSchedule),
                                      reinterpret_cast<void**>(&scheduler.p)))) {
    scheduler.p = nullptr;
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"iScheduler\".");
    return S_FALSE;
  }
  const TargetSpec target{ArkID_CategoryTree, IID_OF(IUIArks)};
  CriteriaRecord run{0, EventID_CuratorStart, 0, 0, GUID_NULL, -1, -1};
  const CriteriaList runs{1, 1, &run};
  // Schedule takes the ID by pointer, so it gets a local copy of the constant. Naming the same ID
  // at each registration lets a repeated call refer to the same schedule.
  GUID scheduleID = ScheduleID_UiArkHandler;
  HRESULT hr = scheduler->Schedule(target, runs, &scheduleID);
  if (FAILED(hr)) REPORT_HRESULT(hr);
  return S_OK;
}

}  // namespace

HRESULT RegisterUserCategories() {
  PelServices services;
  Face<ICurator> server;
  try {
    // The server is declared outside this block because the second one needs it too; two blocks
    // let the report say which stage threw.
    server = services.GetCurator();
    if (!server.p) return PEL_E_NOCURATOR;
    if (!services.CreateStockUserTree()) return E_UNEXPECTED;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught installing the UIArks handler.");
    return E_UNEXPECTED;
  }
  try {
    return ScheduleUiArkHandler(server.p);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering with the scheduler.");
  }
  return E_UNEXPECTED;
}

HRESULT UnregisterUserCategories() {
  try {
    PelServices services;
    Face<ICurator> server = services.GetCurator();
    // Without a server there is no handler to reach, which counts as done.
    if (!server.p) return S_OK;
    Face<ICategory> tree;
    if (SUCCEEDED(server->GetCategoryIDed(ArkID_CategoryTree, &tree.p)) && tree.p)
      tree->RemoveHandler(CLSID_UiArkHandler);
    else
      tree.p = nullptr;
  } catch (...) {
  }
  return S_OK;
}
