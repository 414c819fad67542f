// The marked siblings of a database folder "<parent>/<name>": hidden folders beside it, named
// ".<name>~<mark>", that the administration's work on the database makes and a crash can leave
// behind. Nothing else makes folders of these names; the administration removes those it finds at
// its next operation.
#pragma once

#include <string>
#include <vector>

enum class SiblingMark {
  kRestoreCopy,   // a restoration's copy being made
  kRestoreReady,  // a restoration's copy complete, flushed and checked, about to be put in place
  kReplaced,      // the database a restoration took out of its place (two renames, no exchange)
  kRemoving,      // a database on its way out (purged, destroyed, or replaced by a restoration)
};

// The sibling's path; empty for a folder without a parent (the root).
std::string MarkedSibling(const std::string& databaseFolder, SiblingMark mark);
// Every marked sibling's path, in the order of the marks above.
std::vector<std::string> MarkedSiblings(const std::string& databaseFolder);

// Finishes a restoration that a crash cut short once its copy was ready: when the database folder
// is missing while the "restore-ready" sibling is there, the ready copy takes its place. That is a
// swap of two renames cut short (the "replaced" sibling beside it), or a restoration into no
// database cut short after it recorded the folder (a ready copy is made only once the record names
// the folder). A copy that does not hold what a database holds (Common/files/DatabaseContent.h)
// is left alone. `databaseFolder` is the folder the record names. Only under the database lock,
// taken without waiting (unless the caller holds it already): nothing happens while another holds
// it. Whether the folder was put in place.
bool FinishInterruptedSwap(const std::string& databaseFolder, bool lockHeld = false);
