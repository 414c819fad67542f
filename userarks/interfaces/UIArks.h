// The category cache of the user's category tree, as clients read it. The UI-categories handler
// (class UiArkHandler, client/StockIds.h), installed on "The Category tree", keeps one cache
// entry per category of the tree below that category, current from the server's change events,
// and stores the cache between runs. Clients ask that category for IUIArks
// (PelServices::GetUICategories) and read entries, in the server's process or through proxies.
//
// GUID arguments are passed by value; out-strings are task-allocated and freed by the caller. No
// exception leaves a method.
#pragma once

#include "curator/interfaces/Category.h"
#include "store/interfaces/GuidCollections.h"
#include "store/interfaces/ResourceHandlers.h"
#include "store/interfaces/TypedHandlers.h"

// The property of the bound category's object that holds the stored cache
// (docs/formats/ark-cache.md).
inline constexpr GUID PropID_ArkCache = MakeGuid("{DC476FE0-2E10-11D3-BD4B-00C0F01CA6A0}");
// The resource type of a category's icon (a resource reference of the category's object).
inline constexpr GUID ResTypeID_Icon = MakeGuid("{1E3ED340-0603-11D5-B3B2-0020781C2204}");

struct ICacheEntry;

// Walks a set of category GUIDs (an entry's parents or subcategories) as cache entries, in
// ascending GUID order. The walk survives changes of the set: it goes on after the last GUID it
// yielded. An enumerator whose cache is gone answers GetNext and PeekAhead with E_FAIL.
struct ICacheEntryEnum : IUnknown {
  // The entry of the GUID at the position, then advances. PEL_E_ENDOFENUM at the end;
  // E_UNEXPECTED (the position has advanced all the same) when the cache holds no entry for it.
  virtual HRESULT GetNext(ICacheEntry** out) = 0;
  // S_OK while a GUID remains, S_FALSE at the end.
  virtual HRESULT HasMore() = 0;
  // S_OK when the walked set holds the GUID (also behind the position), S_FALSE otherwise.
  virtual HRESULT HasObject(GUID id) = 0;
  // As GetNext, without advancing.
  virtual HRESULT PeekAhead(ICacheEntry** out) = 0;
  // S_FALSE.
  virtual HRESULT IsFinite() = 0;
};
TAMSEL_INTERFACE(ICacheEntryEnum, "{43B21EA1-32C1-11D3-BD4B-00C0F01CA6A0}")

// One category of the cache.
struct ICacheEntry : IUnknown {
  // A task-allocated copy of the name. E_INVALIDARG for NULL.
  virtual HRESULT GetName(char** out) = 0;
  virtual HRESULT GetID(GUID* out) = 0;
  // The category through the server; PEL_E_NOSUCHCATEGORY_LOOKUP (0x80008001) when the server
  // has none with the entry's GUID.
  virtual HRESULT GetCategory(ICategory** out) = 0;
  // New enumerators over the subcategories and the parents.
  virtual HRESULT ListSubcats(ICacheEntryEnum** out) = 0;
  virtual HRESULT ListParents(ICacheEntryEnum** out) = 0;
  // S_OK when the entry lists objects, S_FALSE otherwise.
  virtual HRESULT HasObjects() = 0;
  // A new GuidList holding a copy of the objects in the server's order; E_UNEXPECTED for an
  // entry that was never given an object list, E_FAIL when the list cannot be made.
  virtual HRESULT ListObjects(IGuidList** out) = 0;
  // Copies the suggested rights; S_OK when the category carries rights, S_FALSE when not.
  virtual HRESULT GetRights(SuggestedRights* out) = 0;
  // The category's icon resource (ResTypeID_Icon); GUID_NULL when it has none.
  virtual HRESULT GetIcon(GUID* out) = 0;
};
TAMSEL_INTERFACE(ICacheEntry, "{43B21EA0-32C1-11D3-BD4B-00C0F01CA6A0}")

// The UI-categories handler's own interface.
struct IUIArks : IUnknown {
  // S_OK when the cache holds an entry for the category, S_FALSE when not.
  virtual HRESULT HasCategory(GUID categoryID) = 0;
  // The entry of the category; PEL_E_NOSUCHCATEGORY_LOOKUP (reported), *out untouched, when the
  // cache holds none.
  virtual HRESULT GetCacheEntry(GUID categoryID, ICacheEntry** out) = 0;
  // The entry of the category the handler is bound to.
  virtual HRESULT GetRootEntry(ICacheEntry** out) = 0;
  // Builds the cache anew from the server and stores it. S_OK; E_UNEXPECTED on an exception.
  virtual HRESULT RebuildCache() = 0;
};
TAMSEL_INTERFACE(IUIArks, "{B351A040-2E0D-11D3-BD4B-00C0F01CA6A0}")

// What the summary pages show of stored objects, read in the database server's process: the
// UI-categories handler answers it beside IUIArks, so that a page of many objects costs one call
// instead of a round trip for every value of every object. Each object is read as the page server
// would read it itself (client/ObjectSummary.h), in the order given.
struct IObjectSummaries : IUnknown {
  // The objects the cache lists for the category, in the server's order, in one array (its Guids
  // task-allocated, NULL when empty). PEL_E_NOSUCHCATEGORY_LOOKUP when the cache holds no entry
  // for the category, E_UNEXPECTED when the entry was never given an object list; E_INVALIDARG
  // for a NULL out.
  virtual HRESULT ListCategoryObjects(GUID categoryID, GuidArray* ids) = 0;
  // The summaries of the count objects (at most kMaxObjectSummaries) as one task-allocated
  // record (EncodeObjectSummaries); parts as ItemParts. An object that cannot be opened has a
  // summary that says so. E_INVALIDARG for a NULL out, NULL ids with a count, or a count over
  // the limit; E_UNEXPECTED on an exception.
  virtual HRESULT ReadSummaries(ULONG count, const GUID* ids, LONG parts, char** record) = 0;
};
TAMSEL_INTERFACE(IObjectSummaries, "{6F0B2C61-94D3-4E57-B1A8-3C5E27D90A14}")

// The most objects one ReadSummaries call reads (its record stays far below a message's limit).
inline constexpr ULONG kMaxObjectSummaries = 1000;

// The cache's entries below some categories in one call, for a client that builds a whole tree
// (the picker): the UI-categories handler answers it beside IUIArks, so that a tree of many
// categories costs a few calls instead of about ten for each category (client/CacheSubtree.h).
struct ICacheSubtree : IUnknown {
  // The entries of the count roots and of the categories below them, breadth first, each once,
  // at most kMaxSubtreeEntries, with what each entry answers (parts as SubtreeParts), as one
  // task-allocated record (EncodeCacheSubtree); the ids reached that the cache holds no entry for
  // are listed as absent. A subcategory listed whose entry the record lacks is read by asking
  // again with it as a root. E_INVALIDARG for a NULL out, NULL roots with a count, or more roots
  // than kMaxSubtreeRoots; E_UNEXPECTED on an exception.
  virtual HRESULT ReadSubtree(ULONG count, const GUID* roots, LONG parts, char** record) = 0;
};
TAMSEL_INTERFACE(ICacheSubtree, "{28BCC610-7C1B-40C2-A988-33F266E3CE23}")

// The most entries one ReadSubtree call reads, and the most roots it takes.
inline constexpr size_t kMaxSubtreeEntries = 2500;
inline constexpr ULONG kMaxSubtreeRoots = 65536;

// The schedule that population makes for the UI-categories handler: start it whenever the
// server starts (scheduler/interfaces/Scheduler.h).
inline constexpr GUID ScheduleID_UiArkHandler = MakeGuid("{095D3DC0-BBB4-11D4-B3AF-0020781C2204}");
