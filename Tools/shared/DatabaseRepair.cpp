/*
 * Repairs the derived structures in turn and gathers the result of each step in one RepairOutcome.
 * The category cache is rebuilt by the category's own handler, the two location indexes go through
 * DropDeadEntries, and the names are rewritten during a walk of the category tree. Each index is
 * committed by its own step, and the commit point is asked for only after all of them. A step that
 * fails leaves its mark in the outcome and does not stop the next, so a caller has to look at the
 * separate fields to learn what was done.
 */
#include "Tools/shared/DatabaseRepair.h"

#include "Common/COM/Face.h"
#include "Common/ReportMacros.h"
#include "Tools/shared/StoredObject.h"
#include "client/CommitPointFace.h"
#include "client/CuratorFace.h"
#include "client/StockIds.h"
#include "store/interfaces/CoreKinds.h"
#include "userarks/interfaces/UIArks.h"

HRESULT RebuildCategoryCache() {
  CuratorFace server;
  FaceQI<ICategory> tree = server.GetCategoryIDed(guid(ArkID_CategoryTree));
  // A missing category and a category without the handler give the same answer, so the caller
  // cannot tell them apart by the code.
  if (tree.IsEmpty()) return E_NOINTERFACE;
  Face<IUIArks> cache;
  if (FAILED(tree->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&cache.p))) ||
      !cache.p) {
    // A failed query may leave something in the pointer; clearing it keeps the wrapper from
    // treating that as an interface it holds. The query's own error code is not passed on.
    cache.p = nullptr;
    return E_NOINTERFACE;
  }
  return cache->RebuildCache();
}

namespace {

// The name repair: every object the user's tree reaches gets its name as its only name.
void RepairNames(CategoryWalk& walk, RepairOutcome& outcome) {
  // Emptied before anything can fail, so that an early return does not leave the results of a
  // previous walk to be taken for this one's.
  walk.Reset();
  StringToGuidMapFace names(ArkID_NamedObjects);
  CuratorFace server;
  FaceQI<ICategory> tree = server.GetCategoryIDed(guid(ArkID_CategoryTree));
  outcome.namesBound = names.IsBound() && !tree.IsEmpty();
  if (!outcome.namesBound) return;
  // The walk belongs to the caller and may carry a handler from earlier use; only objects matter
  // here.
  walk.onCategory = nullptr;
  walk.onObject = [&](const GUID& id) {
    Face<IPelItem> item;
    std::optional<std::string> name;
    const Presence presence = OpenStoredObject(id, &item);
    // Tested apart from the other failures: an object known to be gone is counted as gone, while
    // one the server could not answer for counts as unchecked.
    if (presence == Presence::kGone) {
      ++outcome.objectsGone;
      return;
    }
    // The order matters: the name is read only once the object is known to be open, and the
    // assignment inside the test leaves `name` filled for the write below. An object that opens
    // but whose name cannot be read is unchecked too, and its index entry stays as it was.
    if (presence != Presence::kThere || !(name = ReadObjectName(item))) {
      ++outcome.objectsUnchecked;
      return;
    }
    // An object whose name reads as empty also comes here; WriteOnlyName then removes its names,
    // and success still counts as written.
    if (SUCCEEDED(WriteOnlyName(names.Map(), id, *name)))
      ++outcome.namesWritten;
    else
      ++outcome.namesFailed;
  };
  walk.Walk(tree);
  // The handler refers to local variables of this function, so it must not stay in the caller's
  // walk after the return.
  walk.onObject = nullptr;
  outcome.walkFailures = walk.failures;
  // CommitIndex works on an IndexPass, so the count is lent to one. With 12 names written, 1
  // refused and a failing commit, namesWritten stays 12 and namesFailed becomes 2; with none
  // written there is no commit.
  IndexPass written;
  written.changed = outcome.namesWritten;
  CommitIndex(names, &written);
  outcome.namesFailed += written.failed;
}

}  // namespace

RepairOutcome RepairDatabase(CategoryWalk& walk) {
  RepairOutcome outcome;
  // Held from before the first change, so that a server lost on the way is not taken for the one
  // that stored the repairs.
  CommitPointFace held;
  outcome.cache = RebuildCategoryCache();
  // Reported only: the index repairs below do not depend on the cache.
  if (FAILED(outcome.cache)) REPORT_HRESULT(outcome.cache);
  outcome.paths = DropDeadEntries(ArkID_UNCToObjMap);
  outcome.uris = DropDeadEntries(ArkID_URIToObjMap);
  RepairNames(walk, outcome);
  // Taken last, when each index has had its own commit, and asked for even if a step failed, so
  // that the repairs that did succeed are stored.
  outcome.stored = held.TakeCommitPoint();
  return outcome;
}
