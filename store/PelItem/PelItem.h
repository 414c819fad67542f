// PelItem: the in-process object through which a component works with one stored object. It is
// bound to the object (Open, CreateInCategory) and extends itself with handler classes, each
// created once, aggregated with the item as its controlling unknown and bound to the object's
// property set. The class that serves an interface is named by a category: the object's parent
// categories (a category object asks its own server category), or a type category the caller
// names. A category object also answers ICategory, forwarded to the server's category.
//
// Apartment-threaded: an item and its handlers are used on the thread that made the item. The
// item holds a lock on its module while it lives.
#pragma once

#include <atomic>
#include <vector>

#include "Common/COM/Interface.h"
#include "curator/interfaces/Curator.h"
#include "store/IdBag/IdBagSet.h"
#include "store/interfaces/PelItem.h"
#include "store/interfaces/PersistenceManager.h"

class PelItem final : public IPelItem {
 public:
  PelItem();
  PelItem(const PelItem&) = delete;
  PelItem& operator=(const PelItem&) = delete;

  // The identity the class factory hands out.
  IUnknown* NonDelegatingUnknown() { return static_cast<IPelItem*>(this); }

  // IUnknown (one count for both parts). The last Release commits the handlers, releases them
  // and the companions, and frees the item.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IPelItem
  HRESULT GetID(GUID* id) override;
  HRESULT GetHandlerClsid(GUID iid, LONG depth, GUID* clsid) override;
  HRESULT AggregateHandler(GUID typeCategory, LONG depth, GUID iid) override;
  HRESULT AggregateDepthwise(GUID iid, LONG depth, IUnknown** out) override;
  HRESULT CreateInCategory(GUID category, GUID* id) override;
  HRESULT Open(GUID id) override;
  HRESULT GetHomeCategory(GUID* category) override;
  HRESULT GetPropertySet(IPropertySet** out) override;
  HRESULT Commit() override;
  HRESULT Reserved(LONG unused) override;
  HRESULT ListParents(ICategoryEnum** out) override;
  HRESULT GetParentList(IGuidList** out) override;

 private:
  // The ICategory part, answered for a category object: GetID and GetHandlerClsid are the item's
  // own, every other method is the server category's (E_UNEXPECTED without one).
  class CategoryPart final : public ICategory {
   public:
    explicit CategoryPart(PelItem& item) : item_(item) {}
    HRESULT QueryInterface(REFIID iid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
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

   private:
    template <class Call>
    HRESULT Forward(Call call);
    PelItem& item_;
  };

  // One aggregated handler: its inner unknown (one reference) and its class.
  struct HandlerEntry {
    IUnknown* inner;
    CLSID clsid;
  };

  ~PelItem();

  // Companions, made on first need; NULL when they cannot be had.
  ICurator* Server();
  IPersistenceManager* Persistence();
  // Whether the bound object is a category (its property set has the marker property); the
  // answer is kept until the item is bound to another object.
  bool IsCategory();
  // Forgets the binding-dependent answers when the item is bound to another object.
  void ForgetObjectKind();

  // The interfaces that the marshalling machinery asks for; they never lead to a handler.
  static bool IsMarshallingIID(const IID& iid);
  // The first aggregated handler that answers iid: its interface (one reference) and class.
  void* FindAggregated(const IID& iid, CLSID* clsid = nullptr);
  // The handler class that the object's categories name for iid; GUID_NULL when none.
  CLSID AskCategoriesForClsid(const IID& iid, LONG depth);
  // A handler serving iid: aggregated already, or named by the categories and aggregated now.
  void* LookupHandler(const IID& iid, LONG depth);
  // Creates clsid aggregated into the item and queries it for iid; a class is never created
  // twice for one item (also while its creation is under way), and one not registered as a
  // handler class never (reported). S_OK with *inner and *itf.
  HRESULT QueryHandler(const CLSID& clsid, const IID& iid, IUnknown** inner, void** itf);
  // The handler that the category names for iid, aggregated now; NULL when none.
  void* AggregateFrom(ICategory* category, const IID& iid, LONG depth);
  // QueryHandler, then the new handler is kept and bound; its interface or NULL.
  void* AddHandler(const CLSID& clsid, const IID& iid);
  // Binds one handler (or all) to what the item holds now.
  void BindHandler(IUnknown* inner);
  HRESULT BindHandlers();
  // A new empty GuidList, made in-process; NULL (reported) when it cannot be made.
  static IGuidList* NewGuidList();
  // A new GuidList with the ids of the object's parent categories; NULL when none can be read.
  IGuidList* ReadParentList();
  // The parent categories of the object as an enumerator; NULL when none can be made.
  ICategoryEnum* MakeParentEnum();

  std::atomic<LONG> refs_{0};
  CategoryPart categoryPart_{*this};
  GUID objectID_ = GUID_NULL;
  GUID homeCategory_ = GUID_NULL;
  std::vector<HandlerEntry> handlers_;
  IdBagSet aggregatedClasses_;
  Interface<IPropertySet> propertySet_;
  Interface<ICategory> serverCategory_;
  Interface<ICurator> server_;
  Interface<IPersistenceManager> persistence_;
  bool categoryKnown_ = false;
  bool category_ = false;
};
