// The repair of the database's derived structures, through the server (the repair dialog runs it
// against a server started afresh): the user's category cache is rebuilt, the entries of the
// file-path and URI indexes whose objects are gone are dropped, and every object the user's tree
// reaches gets its name written as its only name in "Named Objects", once.
#pragma once

#include "Tools/shared/CategoryWalk.h"
#include "Tools/shared/IndexEntries.h"

// Rebuilds the category cache of the user-categories handler on "The Category tree". The
// handler's answer; E_NOINTERFACE when the category or its handler cannot be had.
HRESULT RebuildCategoryCache();

struct RepairOutcome {
  HRESULT cache = E_FAIL;    // the rebuild's answer
  IndexPass paths;           // the file-path index (ArkID_UNCToObjMap)
  IndexPass uris;            // the URI index (ArkID_URIToObjMap)
  bool namesBound = false;   // "Named Objects" and "The Category tree" could be had
  int namesWritten = 0;      // objects whose name was written
  int objectsGone = 0;       // objects listed in a category that the store does not hold
  int objectsUnchecked = 0;  // objects that could not be opened or read
  int namesFailed = 0;       // writes the index refused
  int walkFailures = 0;      // categories whose lists could not be had
  HRESULT stored = E_FAIL;   // the commit point that stored the repairs (CommitPointFace)
  // Entries kept and objects passed over because the server could not say.
  int Unchecked() const { return paths.unchecked + uris.unchecked + objectsUnchecked; }
};

// Runs the three repairs in order; each goes on whatever the one before did; then asks the server
// that was held from the start for a commit point, which stores them. `walk` is emptied first and
// holds the categories and objects visited afterwards.
RepairOutcome RepairDatabase(CategoryWalk& walk);
