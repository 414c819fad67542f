// The object with aggregated handlers: how every component works with one stored object. Created
// in-process (class PelItem), opened on a stored object (Open) or created in a category
// (CreateInCategory); handler classes named by categories are aggregated into it, bound to the
// object's property set, and answer through its QueryInterface. A category object also answers
// ICategory (forwarded to the server's category of the same id).
#pragma once

#include "curator/interfaces/Category.h"
#include "store/interfaces/PropertySet.h"

struct IPelItem : IUnknown {
  // The object's GUID (GUID_NULL while unbound); S_OK.
  virtual HRESULT GetID(GUID* id) = 0;
  // The handler class that serves iid for this object: its aggregated handlers, then its parent
  // categories (depth as ICategory::GetHandlerClsid). E_NOINTERFACE with GUID_NULL when none.
  virtual HRESULT GetHandlerClsid(GUID iid, LONG depth, GUID* clsid) = 0;
  // Makes sure a handler serving iid is aggregated, its class taken from typeCategory. S_OK;
  // E_NOINTERFACE when none; 0x8000800C without a server object. The caller then queries for iid.
  virtual HRESULT AggregateHandler(GUID typeCategory, LONG depth, GUID iid) = 0;
  // A handler serving iid found by climbing the parent categories breadth first; S_OK with *out
  // NULL when none.
  virtual HRESULT AggregateDepthwise(GUID iid, LONG depth, IUnknown** out) = 0;
  // Creates a stored object (*id in: the GUID wanted or GUID_NULL; out: its GUID) in the category
  // and binds the item to it. 0x00008010 when the item is that object already; 0x8000800B when
  // the category refuses the object (the new object is deleted and the item left unbound).
  virtual HRESULT CreateInCategory(GUID category, GUID* id) = 0;
  // Binds an unbound item to an existing stored object. 0x80008009 for GUID_NULL, a bound item
  // or without a persistence manager.
  virtual HRESULT Open(GUID id) = 0;
  virtual HRESULT GetHomeCategory(GUID* category) = 0;
  // The bound object's property set, one reference (NULL when unbound).
  virtual HRESULT GetPropertySet(IPropertySet** out) = 0;
  // Commits every aggregated handler.
  virtual HRESULT Commit() = 0;
  // E_NOTIMPL.
  virtual HRESULT Reserved(LONG unused) = 0;
  // The object's parent categories.
  virtual HRESULT ListParents(ICategoryEnum** out) = 0;
  // A new GuidList with the ids of the object's parent categories (one reference).
  virtual HRESULT GetParentList(IGuidList** out) = 0;
};
TAMSEL_INTERFACE(IPelItem, "{BD314760-5224-11D3-BD4B-00C0F01CA6A0}")

inline constexpr CLSID CLSID_PelItem = MakeGuid("{BF4BC780-5267-11D3-BD4B-00C0F01CA6A0}");
