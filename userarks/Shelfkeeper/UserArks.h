// UserArks: the UI-categories handler (class UiArkHandler). Installed on "The Category tree", it
// is aggregated into that category by the server and bound with IPelPersist::SetObject; it then
// keeps the category cache (ArkCache) of every category below it, read from the property
// PropID_ArkCache of the category's object, or built from the server when that is missing or
// damaged. Started (ITaskControl::Startup), it hears the category's change events and keeps the
// cache current (UserArksEvents.cpp). It also reads the summaries of objects for the page
// server (IObjectSummaries) and the cache's subtrees for the picker (ICacheSubtree), which cost no
// round trip per value here.
//
// Storing: a change only marks the cache changed; the cache is written whole by IPelPersist::
// Commit, which the server calls at its commit points, by Shutdown, and right after a full
// rebuild. So a burst of events costs one write, and after each store the stored cache equals
// the live one.
//
// The handler keeps no reference on the server object (that would hold the server process up):
// each operation that needs the server takes one for its own length. Calls arrive one at a time
// on the apartment of the category that aggregates it; only the reference count is interlocked.
#pragma once

#include <array>
#include <utility>

#include "Common/COM/Face.h"
#include "Common/COM/IKeepAlive.h"
#include "Common/COM/Interface.h"
#include "curator/interfaces/CategoryEvents.h"
#include "curator/interfaces/TaskControl.h"
#include "platform/com/connectionpoints.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/PelPersist.h"
#include "userarks/Shelfkeeper/ArkCache.h"

class UserArks final
    : public Aggregatable<ICategoryTreeEvents, ICategoryObjectEvents, IObjectPropEvents, IUIArks,
                          IObjectSummaries, ICacheSubtree, ITaskControl, IPelPersist,
                          IKeepAlive> {
 public:
  // outer: the controlling unknown when made aggregated (the category), else NULL.
  explicit UserArks(IUnknown* outer);
  // Stops the handler's work: a standalone handler disconnects from its event sources (an
  // aggregated one goes with the category, whose connection points go too), and the cache is
  // stored when it changed. A failure is reported.
  ~UserArks() override;

  // ICategoryTreeEvents, ICategoryObjectEvents, IObjectPropEvents (UserArksEvents.cpp). Each marks
  // the cache changed when it changed it; none stores or lets an exception out.
  HRESULT OnNameChange(ICategory* category, const char* oldName, const char* newName) override;
  HRESULT OnCategoryAdd(ICategory* parent, GUID childID) override;
  HRESULT OnCategoryForget(ICategory* parent, GUID childID) override;
  HRESULT OnObjectAdd(ICategory* category, GUID objectID) override;
  HRESULT OnObjectDel(ICategory* category, GUID objectID) override;
  HRESULT OnPropChange(GUID objectID, GUID propertyID) override;

  // IUIArks
  HRESULT HasCategory(GUID categoryID) override;
  HRESULT GetCacheEntry(GUID categoryID, ICacheEntry** out) override;
  HRESULT GetRootEntry(ICacheEntry** out) override;
  HRESULT RebuildCache() override;

  // IObjectSummaries (UserArksSummaries.cpp): reads the objects here, in the server's process.
  HRESULT ListCategoryObjects(GUID categoryID, GuidArray* ids) override;
  HRESULT ReadSummaries(ULONG count, const GUID* ids, LONG parts, char** record) override;

  // ICacheSubtree (UserArksSubtree.cpp): the cache's entries read here, in the server's process.
  HRESULT ReadSubtree(ULONG count, const GUID* roots, LONG parts, char** record) override;

  // ITaskControl. Startup connects to the category's three event sources and loads the cache
  // (E_FAIL, "Startup failed.", when the tree or object events cannot be joined); Shutdown
  // disconnects and stores the cache (E_FAIL when a connection is left). Pause: E_FAIL.
  HRESULT Startup() override;
  HRESULT Shutdown() override;
  HRESULT Pause() override;
  HRESULT CanShutdown() override;

  // IPelPersist. SetObject binds the handler to the category and loads the cache (storing a
  // changed cache of an earlier binding first). Commit stores the cache when it changed: E_FAIL
  // while a change is left unstored. Revert: S_FALSE, nothing.
  HRESULT SetObject(IPropertySet* propertySet, GUID objectID) override;
  HRESULT Commit() override;
  HRESULT Revert() override;

  // IKeepAlive (the server's probe of event sinks): S_OK.
  HRESULT Ping() override { return S_OK; }

 private:
  // Whether a property set of the bound category is held (fetched through a PelItem when none was
  // given).
  bool BindPropertySet();
  // Loads the stored cache; a missing or damaged one is rebuilt (and stored). A cache holding
  // changes not yet stored is newer than the stored one and stays.
  void LoadCache();
  // Writes the cache when it changed (an empty cache deletes the property) and clears the flag;
  // a failure leaves the flag set and is answered.
  HRESULT StoreState();
  // The full rebuild from the bound category; the cache stays as it was when the category is
  // missing. Stores the rebuilt cache.
  void Rebuild();
  // The connection points of the bound category: the category that aggregates the handler, else
  // the server's category of the bound id; empty when there is none.
  Face<IConnectionPointContainer> EventContainer();
  // The category's event sources the handler listens to, each with its connection's cookie.
  std::array<std::pair<IID, DWORD*>, 3> EventSources();
  void AttachToConnectionPoints();
  void DetachFromConnectionPoints();
  // Shutdown's work; `detach` false leaves the connections to the category (which is going).
  HRESULT StopWork(bool detach);
  // The object reactions: the change applied to the category's entry (made when missing).
  template <class Change>
  HRESULT ChangeObjects(ICategory* category, Change change);

  ArkCache cache_;
  bool changed_ = false;
  GUID objectID_ = GUID_NULL;
  Interface<IPropertySet> propertySet_;
  DWORD arkCookie_ = 0;
  DWORD objCookie_ = 0;
  DWORD propCookie_ = 0;
};
