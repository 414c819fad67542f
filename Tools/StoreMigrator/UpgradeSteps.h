// The upgrade of a database made by an earlier release to the form release 2.0 expects, step by
// step, through the server's objects: stock categories rearranged, retired handler classes
// removed from the category tree, a one-off call to the scheduler, the category cache rebuilt,
// the name indexes tidied, the stock description webs installed, and the version stamped "2.0".
//
// Each step works through a server object of its own and tells whether it did what it had to; a
// step whose work is already done (a category of the earlier layout that is gone) has nothing to
// do and succeeds. The version is stamped last, and only when every step before it succeeded and
// the server held since the first step has stored them: a database the upgrade did not finish
// keeps its old version, and the server keeps offering the upgrade. The upgrade has succeeded
// once that server has stored the stamp too.
#pragma once

#include <optional>
#include <string>

#include "Tools/shared/CategoryWalk.h"
#include "Tools/shared/IndexEntries.h"
#include "client/CommitPointFace.h"
#include "client/StockIds.h"  // ArkID_SavedSearches, which moves into "The Category tree"
#include "platform/base/guid.h"

// The category of the earlier layout whose handler, subcategories and place go.
inline constexpr GUID ArkID_EarlierLayout = MakeGuid("{74D38EE0-CA16-11D4-B3AF-0020781C2204}");
// The schedule of the earlier layout, which the scheduler drops.
inline constexpr GUID ScheduleID_EarlierLayout = MakeGuid("{9D225500-BBB3-11D4-B3AF-0020781C2204}");
// Handler classes of the earlier release, removed from every category of the tree.
inline constexpr CLSID kRetiredHandlers[] = {MakeGuid("{57C5ED45-85AA-11D3-88EF-00C0F01CA6A0}"),
                                             MakeGuid("{E819FB40-8549-11D3-88EF-00C0F01CA6A0}"),
                                             MakeGuid("{9DA8E6A6-A479-4DD5-9217-FC378A03F9FB}")};

inline constexpr char kCurrentVersionText[] = "2.0";

// False when the "Version" category's text reads as 2 or more; true in every other case (no
// server, no category, no text, anything thrown).
bool NeedsUpgrade();

// Removes the handler from every category below `start`, each once (its answer is not looked at).
// Whether every category's subcategories could be listed.
bool RemoveHandlerEverywhere(ICategory* start, REFCLSID handler, CategoryWalk& walk);

// The tidy of "Named Objects": an entry whose object the store says is gone loses its names; one
// whose first name is not the object's name gets that name as its only one; one with more names
// keeps its first. Entries whose object cannot be checked or read stay, counted as unchecked.
// Then every object below "The Category tree" without an entry gets its name mapped (an object
// without a name gets none).
IndexPass TidyNamedObjects(CategoryWalk& walk);

class DatabaseUpgrade {
 public:
  // The steps, each followed by a step of the progress bar; the 22nd step of the bar is the one
  // the click makes before the first.
  static constexpr int kStepCount = 21;

  // Runs the step at `index` (0 .. kStepCount - 1): the structural steps and the tidies in the
  // order of the upgrade, the stamp of the version last. What it says about the server and
  // failures is added up. Nothing throws.
  void RunStep(int index);
  // Runs every step.
  void RunAll();

  // Whether any step reached the server.
  bool ServerReached() const { return serverReached_; }
  // Whether every step that ran succeeded (and so the version was stamped and stored, once the
  // last ran).
  bool Succeeded() const { return failures_ == 0; }
  int Failures() const { return failures_; }

 private:
  bool Run(int index);
  // The last step: a commit point of the held server stores the steps before, then the version is
  // stamped and stored by another.
  bool StampStoredVersion();

  // The server, held from the first step on.
  std::optional<CommitPointFace> held_;
  CategoryWalk walk_;
  bool serverReached_ = false;
  int failures_ = 0;
};
