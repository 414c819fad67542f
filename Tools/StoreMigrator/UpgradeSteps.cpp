#include "Tools/StoreMigrator/UpgradeSteps.h"

#include <cstdlib>
#include <unordered_set>

#include "Common/COM/Face.h"
#include "Common/ReportMacros.h"
#include "Tools/shared/DatabaseRepair.h"
#include "Tools/shared/StoredObject.h"
#include "admin/shared/StockWebInstall.h"
#include "client/CuratorFace.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "client/Stringer.h"
#include "platform/base/threads.h"
#include "scheduler/interfaces/Scheduler.h"
#include "store/interfaces/CoreKinds.h"

namespace {

// A category of the server; empty, without a report, when the server has none with the id (the
// categories of the earlier layout are gone from a current database).
Face<ICategory> CategoryOf(CuratorFace& server, const GUID& id) {
  Face<ICategory> category;
  if (server.curator.IsEmpty() || FAILED(server.curator->GetCategoryIDed(id, &category.p)))
    category.p = nullptr;
  return category;
}

// Whether the call succeeded; a failure is reported.
bool Check(HRESULT hr) {
  if (FAILED(hr)) REPORT_HRESULT(hr);
  return SUCCEEDED(hr);
}

bool ListsSubcat(ICategory* parent, const GUID& child) {
  Face<ICategoryEnum> subcats;
  if (FAILED(parent->ListSubcats(&subcats.p)) || !subcats.p) {
    subcats.p = nullptr;
    return false;
  }
  return subcats->HasObject(child) == S_OK;
}

bool ListsObject(ICategory* category, const GUID& object) {
  Face<IObjectEnum> objects;
  if (FAILED(category->ListDecreed(&objects.p)) || !objects.p) {
    objects.p = nullptr;
    return false;
  }
  return objects->HasObject(object) == S_OK;
}

bool HasSubcats(ICategory* category) {
  Face<ICategoryEnum> subcats;
  if (FAILED(category->ListSubcats(&subcats.p)) || !subcats.p) {
    subcats.p = nullptr;
    return true;  // not known to be empty
  }
  return subcats->HasMore() == S_OK;
}

// Moves the subcategory into "The Category tree" (steps 2 and 3).
bool AddToCategoryTree(CuratorFace& server, const GUID& child) {
  Face<ICategory> tree = CategoryOf(server, ArkID_CategoryTree);
  if (tree.IsEmpty()) return false;
  if (ListsSubcat(tree, child)) return true;
  return Check(tree->AddSubcat(child));
}

// Step 5: the earlier layout's category loses the user-categories handler and, once "The
// Category tree" holds them, its two subcategories (a category that lost its last parent would
// be emptied); the scheduler drops the earlier layout's schedule.
bool RetireEarlierLayout(CuratorFace& server) {
  bool done = true;
  Face<ICategory> earlier = CategoryOf(server, ArkID_EarlierLayout);
  if (!earlier.IsEmpty()) earlier->RemoveHandler(CLSID_UiArkHandler);

  Face<ICategory> scheduler = CategoryOf(server, ArkID_Scheduler);
  Face<IUnknown> found;
  Face<IHandlerSchedule> schedules;
  if (!scheduler.IsEmpty() &&
      SUCCEEDED(scheduler->QueryHandler(IID_OF(IHandlerSchedule), 0, &found.p)) && found.p &&
      SUCCEEDED(found->QueryInterface(IID_OF(IHandlerSchedule),
                                      reinterpret_cast<void**>(&schedules.p))) &&
      schedules.p) {
    done &= Check(schedules->Unschedule(ScheduleID_EarlierLayout));
  } else {
    schedules.p = nullptr;
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "iScheduler");
    done = false;
  }

  if (earlier.IsEmpty()) return done;
  Face<ICategory> tree = CategoryOf(server, ArkID_CategoryTree);
  for (const GUID& moved : {ArkID_RemovedItems, ArkID_SavedSearches}) {
    if (!ListsSubcat(earlier, moved)) continue;
    if (tree.IsEmpty() || !ListsSubcat(tree, moved)) {
      REPORT_FAILURE(
          "The category %s stays under the earlier layout: The Category tree does not "
          "hold it yet.",
          GuidToString(moved).c_str());
      done = false;
      continue;
    }
    done &= Check(earlier->ForgetSubcat(moved));
  }
  return done;
}

// Step 6 (and 21): the root forgets the earlier layout's category, once nothing is left under it;
// "Removed Items" forgets it as an object.
bool ForgetEarlierLayout(CuratorFace& server) {
  bool done = true;
  Face<ICategory> root = server.GetRootCategory();
  if (root.IsEmpty()) return false;
  Face<ICategory> earlier = CategoryOf(server, ArkID_EarlierLayout);
  if (ListsSubcat(root, ArkID_EarlierLayout)) {
    if (!earlier.IsEmpty() && HasSubcats(earlier)) {
      REPORT_FAILURE("The category %s of the earlier layout still holds categories: it stays.",
                     GuidToString(ArkID_EarlierLayout).c_str());
      done = false;
    } else {
      done &= Check(root->ForgetSubcat(ArkID_EarlierLayout));
    }
  }
  Face<ICategory> removed = CategoryOf(server, ArkID_RemovedItems);
  if (!removed.IsEmpty() && ListsObject(removed, ArkID_EarlierLayout))
    done &= Check(removed->ForgetObject(ArkID_EarlierLayout));
  return done;
}

bool StampVersion() {
  PelServices services;
  if (services.CreateCategory(ArkID_Version, ArkID_Root, "Version").IsEmpty()) return false;
  Stringer version(ArkID_Version);
  if (!version.Write(PropID_Version, kCurrentVersionText)) return false;
  return Check(version.object->Commit());
}

}  // namespace

bool NeedsUpgrade() {
  try {
    Stringer version(ArkID_Version);
    if (!version.BindConverter()) return true;
    return std::atof(version.Read(PropID_Version).c_str()) < 2;
  } catch (...) {
    return true;
  }
}

bool RemoveHandlerEverywhere(ICategory* start, REFCLSID handler, CategoryWalk& walk) {
  walk.Reset();
  walk.withObjects = false;
  walk.onObject = nullptr;
  walk.onCategory = [&](ICategory* category) {
    category->RemoveHandler(handler);
    return true;
  };
  walk.Walk(start);
  walk.onCategory = nullptr;
  walk.withObjects = true;
  return walk.failures == 0;
}

IndexPass TidyNamedObjects(CategoryWalk& walk) {
  IndexPass pass;
  StringToGuidMapFace face(ArkID_NamedObjects);
  std::vector<IndexEntry> entries;
  pass.bound = ReadIndexEntries(face.Map(), true, &entries);
  if (!pass.bound) return pass;
  pass.entries = static_cast<int>(entries.size());
  IStringToGuidMap* map = face.Map();
  auto count = [&](HRESULT hr) { ++(SUCCEEDED(hr) ? pass.changed : pass.failed); };

  std::unordered_set<GUID, GuidHash> collected;
  for (const IndexEntry& entry : entries) {
    collected.insert(entry.id);
    Face<IPelItem> item;
    const Presence presence = OpenStoredObject(entry.id, &item);
    if (presence == Presence::kGone) {
      if (SUCCEEDED(map->UnmapAll(entry.id)))
        ++pass.removed;
      else
        ++pass.failed;
      continue;
    }
    std::optional<std::string> name;
    if (presence != Presence::kThere || !(name = ReadObjectName(item))) {
      ++pass.unchecked;
      continue;
    }
    if (entry.names.empty() || entry.names.front() != *name)
      count(WriteOnlyName(map, entry.id, *name));
    else if (entry.names.size() > 1)
      count(map->SetOnlyName(entry.id, entry.names.front().c_str()));
  }

  // The objects of the user's tree that the index does not know.
  CuratorFace server;
  Face<ICategory> tree = CategoryOf(server, ArkID_CategoryTree);
  if (tree.IsEmpty()) ++pass.failed;
  walk.Reset();
  walk.onCategory = nullptr;
  walk.onObject = [&](const GUID& id) {
    if (collected.count(id)) return;
    Face<IPelItem> item;
    const Presence presence = OpenStoredObject(id, &item);
    if (presence == Presence::kGone) return;
    std::optional<std::string> name;
    if (presence != Presence::kThere || !(name = ReadObjectName(item))) {
      ++pass.unchecked;
      return;
    }
    if (!name->empty()) count(map->Map(name->c_str(), id));
  };
  walk.Walk(tree);
  walk.onObject = nullptr;
  pass.failed += walk.failures;
  CommitIndex(face, &pass);
  if (pass.unchecked > 0)
    REPORT_WARNING("%d objects of \"Named Objects\" could not be checked; their names stay.",
                   pass.unchecked);
  return pass;
}

void DatabaseUpgrade::RunAll() {
  for (int index = 0; index < kStepCount; ++index) RunStep(index);
}

void DatabaseUpgrade::RunStep(int index) {
  bool done = false;
  try {
    done = Run(index);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught upgrading the database.");
  }
  if (!done) {
    ++failures_;
    REPORT_FAILURE("DatabaseUpgrade: step %d did not succeed.", index + 1);
  }
}

bool DatabaseUpgrade::StampStoredVersion() {
  if (FAILED(held_->TakeCommitPoint())) {
    REPORT_FAILURE(
        "DatabaseUpgrade: the database server did not store the upgrade; the version "
        "stays.");
    return false;
  }
  return StampVersion() && SUCCEEDED(held_->TakeCommitPoint());
}

bool DatabaseUpgrade::Run(int index) {
  // Before the first change: a server lost on the way is not taken for the one that stored them.
  if (!held_) held_.emplace();
  CuratorFace server;
  // The server object may be the in-process handler of a server that cannot be started: only a
  // root category says that the server is there.
  if (server.GetRootCategory().IsEmpty()) return false;
  serverReached_ = true;
  switch (index) {
    case 0: {  // The type category "URIs" carries a string-to-GUID index.
      StringToGuidMapFace uris;
      return uris.Create(ArkID_URIs);
    }
    case 1:
      return AddToCategoryTree(server, ArkID_RemovedItems);
    case 2:  // "Saved Searches", where the search component made it.
      return CategoryOf(server, ArkID_SavedSearches).IsEmpty() ||
             AddToCategoryTree(server, ArkID_SavedSearches);
    case 3: {  // The cache, where the tree has its handler already (step 8 installs it).
      const HRESULT hr = RebuildCategoryCache();
      return hr == E_NOINTERFACE || Check(hr);
    }
    case 4:
      return RetireEarlierLayout(server);
    case 5:
      return ForgetEarlierLayout(server);
    case 6:
      Sleep(2);
      return true;
    case 7:
      return PelServices().CreateStockUserTree(/*stampVersion=*/false);
    case 8:
      return TidyNamedObjects(walk_).Complete();
    case 9:
    case 10:
    case 11:
      return RemoveHandlerEverywhere(server.GetRootCategory(), kRetiredHandlers[index - 9], walk_);
    case 12:
      return Check(RebuildCategoryCache());
    case 13:
      return InstallRecordedStockWebs();
    case 14:
      return CollapseNames(ArkID_NamedObjects).Complete();
    case 15:
      return CollapseNames(ArkID_UNCToObjMap).Complete();
    case 16:
      return CollapseNames(ArkID_URIToObjMap).Complete();
    case 17:
      return CollapseNames(ArkID_WebsWrapped).Complete();
    case 18:
      return CollapseNames(ArkID_ClippingTable).Complete();
    case 19:
      Sleep(2);
      return ForgetEarlierLayout(server);
    case 20:  // The version, only when everything before it was done.
      if (failures_ > 0) {
        REPORT_FAILURE("DatabaseUpgrade: %d steps did not succeed; the version stays.", failures_);
        return false;
      }
      return StampStoredVersion();
    default:
      return false;
  }
}
