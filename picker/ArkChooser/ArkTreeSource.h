// ArkTreeSource: where the picker's tree reads the database: the user-categories handler's cache
// of the category tree, single categories and objects through the server, and the root
// category's change events. The tree reads through this seam only (ServerTreeSource is the
// real one; tests give their own).
#pragma once

#include <optional>
#include <vector>

#include "Common/COM/Face.h"
#include "picker/ArkChooser/ItemInfo.h"
#include "userarks/interfaces/UIArks.h"

class ArkTreeSource {
 public:
  virtual ~ArkTreeSource() = default;

  // The root category changed to `root`: the cache is bound again on first use, through it.
  virtual void SetRoot(const GUID& root) = 0;
  // The cache entry of a category; empty while the cache holds none (or cannot be reached).
  virtual Face<ICacheEntry> GetCacheEntry(const GUID& id) = 0;
  // The cache entry of a category whose whole subtree the tree is about to build: where the cache
  // can hand the subtree over at once, an entry of that snapshot (the entries below it read with
  // it, their objects too when asked for); else GetCacheEntry.
  virtual Face<ICacheEntry> GetCacheSubtree(const GUID& id, bool objects) {
    (void)objects;
    return GetCacheEntry(id);
  }
  // The record of the category with that id, from the server; nothing when there is none.
  virtual std::optional<ItemInfo> CategoryInfo(const GUID& id) = 0;
  // The record of an object: its name and type from the indexes of names, clippings and paths.
  virtual ItemInfo ObjectInfo(const GUID& id) = 0;
  // The category with that id through the server; empty when there is none (or no server).
  virtual Face<ICategory> GetCategory(const GUID& id) = 0;
  // The categories that hold the object, in the object's order; nothing when it cannot be opened.
  virtual std::vector<GUID> ObjectParents(const GUID& object) = 0;

  // Whether the server answers a call (false when it is gone). A source without a server
  // answers true.
  virtual bool ServerAnswers() { return true; }
  // The server was found gone: everything held on it is let go (its event points with it) and
  // a session of the tree's own is opened on a server started as needed. Whether the server
  // answers now.
  virtual bool Reconnect() { return ServerAnswers(); }

  // Advises the sink on the root category's tree, object and property event points, each not
  // advised yet. Whether all three are advised afterwards.
  virtual bool AttachSinks(IUnknown* sink) = 0;
  // Unadvises every point advised.
  virtual void DetachSinks() = 0;
};
