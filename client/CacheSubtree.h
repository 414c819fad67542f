// CacheSubtree: the category cache's entries below some categories, as the UI-categories handler
// reads them in the server's process for a client that builds a whole tree in a few calls
// (ICacheSubtree), instead of about ten calls per category through the entries' proxies. Each
// entry carries what the tree reads of it: its name, whether it holds objects, its rights and
// icon as its entry answers them, its subcategories in the entry's order and, when asked for,
// its objects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "store/interfaces/ResourceHandlers.h"

struct SubtreeEntry {
  GUID id = GUID_NULL;
  std::string name;
  bool hasObjects = false;         // ICacheEntry::HasObjects answered S_OK
  HRESULT rightsAnswer = S_FALSE;  // what ICacheEntry::GetRights answered (S_OK: rights held)
  SuggestedRights rights{};
  GUID icon = GUID_NULL;
  std::vector<GUID> subcats;  // in the entry's order
  // Read only when asked for (kSubtreeObjects): what ICacheEntry::ListObjects answered and the
  // objects in the server's order.
  bool objectsRead = false;
  HRESULT objectsAnswer = E_UNEXPECTED;
  std::vector<GUID> objects;

  friend bool operator==(const SubtreeEntry& a, const SubtreeEntry& b) {
    return a.id == b.id && a.name == b.name && a.hasObjects == b.hasObjects &&
           a.rightsAnswer == b.rightsAnswer && a.rights.ownerID == b.rights.ownerID &&
           a.rights.rights == b.rights.rights && a.icon == b.icon && a.subcats == b.subcats &&
           a.objectsRead == b.objectsRead && a.objectsAnswer == b.objectsAnswer &&
           a.objects == b.objects;
  }
};

// What one ICacheSubtree::ReadSubtree call answers: the entries it reached, breadth first from
// the roots, each once; and the ids it reached for which the cache holds no entry.
struct CacheSubtree {
  std::vector<SubtreeEntry> entries;
  std::vector<GUID> absent;
  friend bool operator==(const CacheSubtree&, const CacheSubtree&) = default;
};

// What ReadSubtree reads besides each entry's own values.
enum SubtreeParts : unsigned {
  kSubtreeBasics = 0,
  kSubtreeObjects = 1,  // the entries' objects
};

// The subtree as one record, as ICacheSubtree hands it over, and back. Decode checks every count
// and length against the bytes present; false, with nothing out, for a record that does not
// parse whole.
std::string EncodeCacheSubtree(const CacheSubtree& subtree);
bool DecodeCacheSubtree(std::string_view record, CacheSubtree* subtree);
