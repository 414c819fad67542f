// The tree's marks: items the user ticks (drawn bold, with a check box when boxes are shown).
#include <unordered_set>

#include "picker/ArkChooser/ArkTreeCore.h"

// Keeps the marked flag of the items and the count of them. The single, branch and whole-set
// commands all go through SetMarked, which passes over the root, key 0 and items already in the
// wanted state, so the count moves by one per real change and the listener hears of real changes
// alone. The listings at the end read the flags back as ids.
void ArkTreeCore::SetMarked(ArkNode* node, bool marked) {
  if (!node || !node->parent || node->key == 0 || node->marked == marked) return;
  node->marked = marked;
  markedCount_ += marked ? 1 : -1;
  listener_->ItemChanged(node);
  if (ShowsCheckBoxes()) FireCheckChanged(node, marked);
}

void ArkTreeCore::Toggle(ArkNode* node) {
  if (node) SetMarked(node, !node->marked);
}

void ArkTreeCore::Mark(ArkNode* node) { SetMarked(node, true); }

void ArkTreeCore::Unmark(ArkNode* node) { SetMarked(node, false); }

void ArkTreeCore::MarkBranch(ArkNode* node) {
  if (!node) return;
  SetMarked(node, true);
  ArkTreeItems::Walk(node, [this](ArkNode* below) {
    SetMarked(below, true);
    return true;
  });
}

void ArkTreeCore::UnmarkBranch(ArkNode* node) {
  if (!node) return;
  SetMarked(node, false);
  ArkTreeItems::Walk(node, [this](ArkNode* below) {
    SetMarked(below, false);
    return true;
  });
}

void ArkTreeCore::MarkExactly(const std::function<bool(const GUID&)>& inSet) {
  ArkTreeItems::Walk(&items_.Root(), [&](ArkNode* node) {
    // One pass both ticks and unticks; an item without an id ends unmarked.
    SetMarked(node, node->info.id != GUID_NULL && inSet(node->info.id));
    return true;
  });
}

void ArkTreeCore::MarkExactly(IGuidList* set) {
  // A null set unmarks everything. The test is for S_OK itself, as S_FALSE is a success code too.
  MarkExactly([set](const GUID& id) { return set && set->InSet(id) == S_OK; });
}

void ArkTreeCore::MarkExactly(IIdBag* set) {
  MarkExactly([set](const GUID& id) { return set && set->InSet(id) == S_OK; });
}

void ArkTreeCore::MarkExactly(const std::vector<GUID>& set) {
  const std::unordered_set<GUID, GuidHash> ids(set.begin(), set.end());
  MarkExactly([&ids](const GUID& id) { return ids.count(id) != 0; });
}

void ArkTreeCore::UnmarkAll() {
  MarkExactly([](const GUID&) { return false; });
}

namespace {

// The ids of the nodes that pass, depth first, each once.
std::vector<GUID> ListIds(ArkNode* root, bool markedOnly) {
  std::vector<GUID> ids;
  std::unordered_set<GUID, GuidHash> seen;
  ArkTreeItems::Walk(root, [&](ArkNode* node) {
    // The insert comes last, so an id counts as seen once a node passes: shown twice, first
    // unmarked and then marked, it is still listed.
    if (node->key != 0 && node->info.id != GUID_NULL && (!markedOnly || node->marked) &&
        seen.insert(node->info.id).second)
      ids.push_back(node->info.id);
    return true;
  });
  return ids;
}

}  // namespace

std::vector<GUID> ArkTreeCore::ListMarkedIds() { return ListIds(&items_.Root(), true); }

std::vector<GUID> ArkTreeCore::ListAllIds() { return ListIds(&items_.Root(), false); }
