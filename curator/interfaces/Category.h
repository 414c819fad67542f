// A category of the database: a stored object with a name, member objects, parents,
// subcategories and installed handler classes. Served by the server; ICategory is the object's
// identity. Any interface a category does not implement itself is answered by the handler classes
// installed on it or on its ancestors, aggregated into the category and bound to its stored
// object (IPelPersist::SetObject).
//
// GUID arguments are passed by value; out-strings are task-allocated and freed by the caller.
// Methods answer E_UNEXPECTED when the work failed; no exception leaves them.
#pragma once

#include "platform/com/unknown.h"
#include "store/interfaces/GuidCollections.h"

struct ICategoryEnum;

struct ICategory : IUnknown {
  // S_OK.
  virtual HRESULT GetID(GUID* out) = 0;
  // A task-allocated copy of the name (empty when unnamed); S_OK.
  virtual HRESULT GetName(char** out) = 0;
  // Renames (NULL is the empty name) and saves; nothing when the name is the same. S_OK.
  virtual HRESULT SetName(const char* name) = 0;
  // The member objects in order of addition.
  virtual HRESULT ListDecreed(IObjectEnum** out) = 0;
  // Files the object in the category and records the category in the object's PropID_Parents.
  // S_OK also when it is a member already; E_INVALIDARG for GUID_NULL.
  virtual HRESULT AddObject(GUID objectID) = 0;
  // Removes the object; an object that belongs to no category any more is deleted from the
  // store. E_INVALIDARG when it was not a member.
  virtual HRESULT ForgetObject(GUID objectID) = 0;
  // The parent categories.
  virtual HRESULT ListParents(ICategoryEnum** out) = 0;
  // The ids of the parent categories.
  virtual HRESULT ListParentSet(IObjectEnum** out) = 0;
  // The subcategories in display order.
  virtual HRESULT ListSubcats(ICategoryEnum** out) = 0;
  // A new subcategory with a new id (CreateSubcat) or the given one; *out gets it.
  virtual HRESULT CreateSubcat(ICategory** out) = 0;
  virtual HRESULT CreateSubcatIDed(GUID id, ICategory** out) = 0;
  // Links an existing category as a subcategory. E_INVALIDARG for this category's own id or an id
  // that names no category; 0x80008014 when the child is this category's ancestor.
  virtual HRESULT AddSubcat(GUID childID) = 0;
  // Unlinks a subcategory; a category left without parents forgets its own subcategories and
  // objects and leaves the store. E_INVALIDARG when childID names no category.
  virtual HRESULT ForgetSubcat(GUID childID) = 0;
  // Installs (once) or removes a handler class. S_OK.
  virtual HRESULT AddHandler(CLSID handler) = 0;
  virtual HRESULT RemoveHandler(CLSID handler) = 0;
  // The installed handler classes in order of installation.
  virtual HRESULT ListHandlers(IObjectEnum** out) = 0;
  // The first class installed on this category (or, depth levels up, on its ancestors; -1 without
  // limit) that serves iid. S_OK, else E_NOINTERFACE.
  virtual HRESULT GetHandlerClsid(IID iid, LONG depth, CLSID* out) = 0;
  // A handler aggregated into this category that serves iid. E_FAIL (*out NULL) when none.
  virtual HRESULT QueryHandler(IID iid, LONG depth, IUnknown** out) = 0;
  // As QueryHandler, then the handler that typeCategory names for iid, aggregated into this
  // category. E_NOINTERFACE (*out NULL) when none.
  virtual HRESULT AggregateHandler(GUID typeCategory, IID iid, LONG depth, IUnknown** out) = 0;
  // E_NOTIMPL.
  virtual HRESULT Reserved(LONG unused) = 0;
};
TAMSEL_INTERFACE(ICategory, "{22DF6E80-37AA-11D2-95BF-00006E248512}")

// An enumerator of categories over a category's live parent or subcategory list: entries added
// while it is open are seen.
struct ICategoryEnum : IUnknown {
  // PeekAhead, then the position advances whatever it answered.
  virtual HRESULT GetNext(ICategory** out) = 0;
  // S_OK while a category remains, S_FALSE at the end; 0x80008003 without a list.
  virtual HRESULT HasMore() = 0;
  // S_OK when the list holds id, else S_FALSE.
  virtual HRESULT HasObject(GUID id) = 0;
  // The category at the position, one reference; 0x80009001 at the end; E_FAIL when the id names
  // no category.
  virtual HRESULT PeekAhead(ICategory** out) = 0;
  // S_OK.
  virtual HRESULT IsFinite() = 0;
};
TAMSEL_INTERFACE(ICategoryEnum, "{7E8D10A0-37B5-11D2-95BF-00006E248512}")

// The category's own subcategory list, for reordering in place (parents and events untouched).
struct ISubcatOrder : IUnknown {
  // The live list, one reference.
  virtual HRESULT GetSubcatList(IGuidList** out) = 0;
  // Marks the list changed and saves it.
  virtual HRESULT MarkSubcatsDirty() = 0;
  // Replaces the list's content with newList's (NULL only clears).
  virtual HRESULT ReplaceSubcats(IGuidList* newList) = 0;
};
TAMSEL_INTERFACE(ISubcatOrder, "{99D722F6-A0AE-40B0-BACA-9078AB54CD0E}")

// Opens every member object once, so that the handlers of each run their opening work.
struct IObjectRecheck : IUnknown {
  virtual HRESULT RecheckObjects() = 0;
};
TAMSEL_INTERFACE(IObjectRecheck, "{380047B6-55BF-49F6-9D00-18C6EE96C894}")

// Many members added to a server category in one call: the category stores its lists once for the
// batch and announces each change as its AddObject and AddSubcat do.
struct ICategoryMembers : IUnknown {
  // Adds the count entries in order, each by its kind (kinds[i], as DataEntry's: 1 an object, 2 a
  // subcategory, 0 whichever the server finds the id to be); *record gets each entry's result,
  // the one AddObject or AddSubcat gives (EncodeMemberResults), task-allocated; E_FAIL for an
  // unknown kind. A refused entry does not stop the rest. E_INVALIDARG for a NULL out, NULL
  // arrays with a count, or a count over kMaxMembersAdded; E_UNEXPECTED on an exception.
  virtual HRESULT AddMembers(ULONG count, const GUID* ids, const BYTE* kinds, char** record) = 0;
};
TAMSEL_INTERFACE(ICategoryMembers, "{7833F6C6-7F12-4C0E-BD4F-28F8DD8D0BA0}")

// The most entries one AddMembers call adds.
inline constexpr ULONG kMaxMembersAdded = 1000;
