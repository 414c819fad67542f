// A category of the server: the in-memory object over one stored category (a stored object with
// the marker property, a name and four GUID lists: objects, subcategories, parents, handler
// classes). Made only by the server object's lookup (Curator::FindCategory) and by the creation
// of subcategories; live while referenced, then parked in the server's cache of released
// categories until it is revived or destroyed.
//
// Every mutating method stores its change first (list change and Save, which never commits) and
// announces it last (Notify). A category is a connection-point container with four connection
// points, in this order: ICategoryTreeEvents, ICategoryObjectEvents, ICuratorEvents,
// IObjectPropEvents; a change is fired on the changed category and then on each ancestor, once
// per path, and only queued there for the sinks' caller threads (a handler of the category that
// listens to the category itself is served by the server's thread, Curator::WakeSinks). Methods
// run on the server's message-loop thread; the reference count is guarded by the server's
// category lock.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "Common/COM/Caller.h"
#include "Common/COM/Face.h"
#include "Common/COM/NotificationBase.h"
#include "Common/Ptr.h"
#include "curator/CategoryChange.h"
#include "curator/GuidOrder.h"
#include "curator/interfaces/Category.h"
#include "platform/com/connectionpoints.h"
#include "store/interfaces/PropertySet.h"
#include "store/interfaces/TypedHandlers.h"

struct IOrphanControl;

namespace curator {

class Curator;

class Category : public ICategory,
                 public IConnectionPointContainer,
                 public ISubcatOrder,
                 public IObjectRecheck,
                 public ICategoryMembers {
 public:
  // The category over its stored object (set may be NULL: nothing is loaded or saved), with no
  // reference. NULL, with *why = 0x8000800F, when the stored object is no category (it lacks the
  // marker property). The root id gives a RootCategory.
  static Category* Make(Curator& curator, const GUID& id, IPropertySet* set,
                        HRESULT* why = nullptr);
  // The category as it left memory earlier (not the root), with no reference: its stored object is
  // opened when something needs more than its name.
  static Category* MakeDeparted(Curator& curator, const GUID& id, const std::string& name);

  // IUnknown. Any interface the category does not implement itself is looked for among the
  // handler classes installed on it and its ancestors.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ICategory
  HRESULT GetID(GUID* out) override;
  HRESULT GetName(char** out) override;
  HRESULT SetName(const char* name) override;
  HRESULT ListDecreed(IObjectEnum** out) override;
  HRESULT AddObject(GUID objectID) override;
  HRESULT ForgetObject(GUID objectID) override;
  HRESULT ListParents(ICategoryEnum** out) override;
  HRESULT ListParentSet(IObjectEnum** out) override;
  HRESULT ListSubcats(ICategoryEnum** out) override;
  HRESULT CreateSubcat(ICategory** out) override;
  HRESULT CreateSubcatIDed(GUID id, ICategory** out) override;
  HRESULT AddSubcat(GUID childID) override;
  HRESULT ForgetSubcat(GUID childID) override;
  HRESULT AddHandler(CLSID handler) override;
  HRESULT RemoveHandler(CLSID handler) override;
  HRESULT ListHandlers(IObjectEnum** out) override;
  HRESULT GetHandlerClsid(IID iid, LONG depth, CLSID* out) override;
  HRESULT QueryHandler(IID iid, LONG depth, IUnknown** out) override;
  HRESULT AggregateHandler(GUID typeCategory, IID iid, LONG depth, IUnknown** out) override;
  HRESULT Reserved(LONG unused) override;

  // IConnectionPointContainer: the four connection points in their order.
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override;
  // CONNECT_E_NOCONNECTION (out NULL) for an interface none of the four serves.
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

  // ISubcatOrder
  HRESULT GetSubcatList(IGuidList** out) override;
  HRESULT MarkSubcatsDirty() override;
  HRESULT ReplaceSubcats(IGuidList* newList) override;

  // IObjectRecheck
  HRESULT RecheckObjects() override;

  // ICategoryMembers (CategoryMembers.cpp): each entry added by AddObject or AddSubcat, with the
  // server in a batch (Curator::Batch), so that the lists are saved once for the batch.
  HRESULT AddMembers(ULONG count, const GUID* ids, const BYTE* kinds, char** record) override;

  // For the server object.
  const GUID& Id() const { return id_; }
  const std::string& Name() const { return name_; }
  LONG RefCount() const { return refs_; }
  // Writes the name when it changed and every list whose changed flag is set. Never commits.
  void Save();
  // Save, or, while a batch runs, the category left to be saved at the batch's end.
  void SaveChange();
  // Commits the handlers aggregated into the category (IPelPersist::Commit), so that handlers
  // that keep state of their own write it at the server's commit points. A failure is the
  // handler's to report.
  void CommitHandlers();
  // Runs the destructor and frees the category.
  virtual void Destroy();
  // Back out of the released-category cache: the count is 0 again.
  virtual void Revive();
  // While the server stops: cuts the clients off (the category's and its connection points'
  // proxies), unadvises every sink, leaves the live table and gives up the references those held.
  // A reference still on its way back (a release queued for this apartment, a notification in a
  // caller thread) ends the category later instead of finding it freed.
  void ForceFinalRelease();

  // The category's parents, in list order; the failure of the stored parent list's last load
  // when it could not be read.
  HRESULT ParentIds(std::vector<GUID>* out) const;
  // S_OK unless `id` is this category's parent or ancestor (0x80008014); a walk that fails
  // answers E_UNEXPECTED. Parent lists that loop are walked once.
  HRESULT HasAncestor(const GUID& id);
  // Announces a change on this category and its ancestors (for the root's property-change
  // reports and the session set's start; the category's own methods announce their changes
  // themselves).
  void NotifyChange(const CategoryChange& change) { Notify(change); }
  // Fires the change on this category's connection points and goes on to its parents (path: the
  // categories of this path so far, which are not visited again).
  void FireUpward(const CategoryChange& change, const Ptr<NotificationBase>& notification,
                  std::vector<GUID>& path);

 protected:
  Category(Curator& curator, const GUID& id, IPropertySet* set);
  virtual ~Category();

  // Interfaces the object answers itself (without a reference added); NULL for the others.
  virtual void* OwnInterface(REFIID iid);
  // Runs when the count reaches 0: saves and parks the category while the server runs, else
  // destroys it.
  virtual void OnFinalRelease();
  virtual void OnRelease() {}
  virtual void OnAddRef() {}

  // Announces a change on this category and its ancestors: every caller thread's wake-up is held
  // back until the change is queued completely.
  void Notify(const CategoryChange& change);
  // The in-memory name, without saving or announcing it.
  void SetNameInMemory(std::string name) { name_ = std::move(name); }

  Curator& curator_;

 private:
  // One of the four stored lists. readStatus: the failure of the last load of a stored list that
  // could not be read (then the list is not to be taken as complete); S_OK otherwise.
  // A list is made and read from the stored object on its first use (`ready`).
  struct StoredList {
    GUID propertyID;
    Face<IGuidList> list;
    HRESULT readStatus = S_OK;
    bool ready = false;
  };

  // The list, made and read on first use (its list stays NULL, reported, when it cannot be made).
  StoredList& Ready(StoredList& stored) const;
  StoredList& Objects() const { return Ready(objects_); }
  StoredList& Subcats() const { return Ready(subcats_); }
  StoredList& Parents() const { return Ready(parents_); }
  StoredList& Handlers() const { return Ready(handlers_); }
  // Throws PEL_E_OTHERHOME (as an HRESULT value) when the stored object is no category.
  void Load();
  // The stored object; opened on first need for a category made from what it left memory with.
  // NULL when there is none.
  IPropertySet* Set() const;
  void LoadList(IGuidHandler* handler, StoredList& stored) const;
  void SaveList(IGuidHandler* handler, StoredList& stored);
  // The ids of a list, in order (throws when the list is missing).
  std::vector<GUID> Ids(const StoredList& stored) const;
  IGuidList* Required(const StoredList& stored) const;
  // Cuts off the clients' proxies of the four connection points.
  void DisconnectCallers();

  // Tree.
  void LinkChild(Category& child);
  void CreateChild(const GUID& id, IPropertySet* set, Category** out);
  HRESULT CreateStoredSubcat(const GUID& id, ICategory** out);
  // Drops parentID from the parent list; a category left without parents forgets its
  // subcategories and objects. Fails, changing nothing, when the parent list could not be read.
  HRESULT RemoveParent(const GUID& parentID);
  HRESULT HasAncestorWalk(const GUID& id, GuidSet& visited);

  // Objects.
  void RecordMembership(const GUID& objectID);
  HRESULT DropMembership(const GUID& objectID);
  void TellForgetNotify(const GUID& objectID);

  // Handlers.
  static bool IsInfrastructureIID(const IID& iid);
  HRESULT GetHandlerClsidWalk(const IID& iid, LONG depth, CLSID* out, std::vector<GUID>& path);
  IUnknown* LookupHandler(const IID& iid, LONG depth);
  IUnknown* FindAggregated(const IID& iid);
  IUnknown* FindHandler(const IID& iid, LONG depth, std::vector<GUID>& path);
  IUnknown* AggregateFromType(const GUID& typeCategory, const IID& iid, LONG depth,
                              std::vector<GUID>& path);
  // The handler class aggregated into this category (made once per in-memory category) and its
  // interface for iid (one reference). CLASS_E_NOAGGREGATION when the class cannot be made,
  // E_NOINTERFACE when it does not serve iid.
  HRESULT AggregateClsid(const CLSID& clsid, const IID& iid, IUnknown** inner, IUnknown** found);
  void BindHandler(IUnknown* inner);
  // The IOrphanControl hook that the handler search finds for this category (one reference);
  // NULL when none.
  IOrphanControl* FindForgetHook();

  GUID id_;
  std::string name_;
  std::string previousName_;  // the name as stored: a save writes the name when it differs
  mutable Face<IPropertySet> set_;
  // Made from what it left memory with: the stored object is not opened yet.
  mutable bool openOnNeed_ = false;
  std::atomic<LONG> refs_{0};
  // The connection points, in their order.
  Caller treeEvents_;
  Caller objectEvents_;
  Caller curatorEvents_;
  Caller propEvents_;
  // Through Objects(), Subcats(), Parents() and Handlers() only.
  mutable StoredList objects_;
  mutable StoredList subcats_;
  mutable StoredList parents_;
  mutable StoredList handlers_;
  // CLSID -> inner unknown of a handler aggregated into this category (NULL: being made, or its
  // creation failed), in order of aggregation.
  std::vector<std::pair<CLSID, IUnknown*>> aggregated_;
  // IIDs for which a handler search found nothing; not searched again by this object until a
  // handler class is installed (on any category: Curator::HandlerInstallations).
  GuidSet withoutHandler_;
  uint64_t withoutHandlerSince_ = 0;
  // Set while the category, left without parents, forgets its contents: a loop in stored lists
  // that leads back here does not start the cascade again.
  bool emptying_ = false;
};

}  // namespace curator
