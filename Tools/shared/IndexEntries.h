// The string-to-GUID indexes of the type categories as the database tools tidy them: their
// entries read out, entries whose objects are gone dropped, an object's names made one.
#pragma once

#include <string>
#include <vector>

#include "client/StringToGuidMapFace.h"
#include "platform/base/guid.h"

// One entry of an index: an object with its names, newest first.
struct IndexEntry {
  GUID id;
  std::vector<std::string> names;
};

// What a pass over an index did.
struct IndexPass {
  bool bound = false;  // the index could be had and its entries listed
  int entries = 0;     // entries met
  int changed = 0;     // entries whose names were rewritten
  int removed = 0;     // entries that lost every name because their object is gone
  int unchecked = 0;   // entries kept because their object could not be checked
  int failed = 0;      // index calls that failed
  // Whether everything that needed doing was done.
  bool Complete() const { return bound && unchecked == 0 && failed == 0; }
};

// Every entry of the bound index (with its names when withNames); false when they cannot be
// listed (what was read stays in *entries).
bool ReadIndexEntries(IStringToGuidMap* map, bool withNames, std::vector<IndexEntry>* entries);

// Makes `name` the object's only name in the index; an empty name leaves the object no name
// there (nothing would find it by it). The index's answer.
HRESULT WriteOnlyName(IStringToGuidMap* map, const GUID& id, const std::string& name);

// Drops every name of the entries whose object the store says does not exist; entries whose
// object cannot be checked (a busy or missing server) stay and are counted. The index of the
// type category `index` is committed afterwards.
IndexPass DropDeadEntries(const GUID& index);

// Gives each entry of the index that has more than one name its first name as its only name;
// entries with one name stay as they are. The index is committed afterwards.
IndexPass CollapseNames(const GUID& index);

// Writes the index when something changed; a failing commit counts in pass->failed.
void CommitIndex(StringToGuidMapFace& face, IndexPass* pass);
