// Property sets: a stored object's data as properties (streams) and subsets (nested property
// sets), each named by a GUID, with two index streams that list them. Served in-process by the
// AttributeHost library (class PropHandler, aggregatable, apartment-threaded); the persistence
// manager binds one to each open object's storage. The stored layout is described in
// docs/formats/object-file.md.
//
// Lifetime: the index lists reach the storage when the set is destroyed and at every commit point
// of the store (the persistence manager asks every open set first, IPropIndexSave). Keep the set
// while you use its properties and subsets: what is written through them after the set's object
// has closed is not stored.
#pragma once

#include "platform/com/stream.h"
#include "platform/storage/storage.h"
#include "store/interfaces/GuidCollections.h"

// A property: its stream, plus filters that are not provided. A Write that succeeds commits the
// stream. Clone gives a plain stream over the same element.
struct IProperty : IStream {
  // E_NOTIMPL.
  virtual HRESULT AddFilter(GUID withId) = 0;
  virtual HRESULT DelFilter(GUID withId) = 0;
  virtual HRESULT ListFilters(IObjectEnum** iEnumer) = 0;
};
TAMSEL_INTERFACE(IProperty, "{E0729600-078F-11D3-BD4B-00C0F01CA6A0}")

// Unless said otherwise, a set without a storage and a NULL out answer E_FAIL.
struct IPropertySet : IUnknown {
  // The set's identity: the class id of its storage (an object's GUID for an object's set).
  // E_UNEXPECTED (GUID_NULL stored) when the storage has none.
  virtual HRESULT GetID(GUID* objectID) = 0;
  // A new empty property; STG_E_FILEALREADYEXISTS when it exists. A property that is indexed but
  // whose stream is missing is created again. With a NULL out the property is still made.
  virtual HRESULT CreateProperty(GUID withId, IProperty** property) = 0;
  // A new empty subset; STG_E_FILEALREADYEXISTS when it exists.
  virtual HRESULT CreateSubSet(GUID withId, IPropertySet** propSet) = 0;
  // An existing property; STG_E_FILENOTFOUND when there is none. Each open of a property that is
  // open already gives a new object over the same stream, with its own seek pointer at 0. A stream
  // found in the storage but missing from the index is indexed again.
  virtual HRESULT OpenProperty(GUID withId, IProperty** property) = 0;
  // An existing subset (the same object while it is open); STG_E_FILENOTFOUND when it is not
  // indexed.
  virtual HRESULT OpenSubSet(GUID withId, IPropertySet** iPropSet) = 0;
  // OpenProperty, and CreateProperty when that finds none.
  virtual HRESULT OpenOrCreateProp(GUID withId, IProperty** property) = 0;
  // Removes the property; S_OK also when there was none. Holders of it keep their object.
  virtual HRESULT DeleteProperty(GUID withId) = 0;
  // E_NOTIMPL.
  virtual HRESULT AddFilter(GUID withId) = 0;
  virtual HRESULT DelFilter(GUID withId) = 0;
  // Enumerators over a copy of the property or subset index, in ascending GUID order. Their
  // HasObject answers E_NOTIMPL.
  virtual HRESULT ListProperties(IObjectEnum** iEnumer) = 0;
  virtual HRESULT ListSubSets(IObjectEnum** iEnumer) = 0;
  // E_NOTIMPL.
  virtual HRESULT ListFilters(IObjectEnum** iEnumer) = 0;
};
TAMSEL_INTERFACE(IPropertySet, "{E0729601-078F-11D3-BD4B-00C0F01CA6A0}")

struct IPropHandlerInit : IUnknown {
  // Binds the set to a storage and reads its index streams; unsaved index changes of a previous
  // storage are dropped. Binding the storage that is bound already changes nothing. S_OK;
  // STG_E_DOCFILECORRUPT, or the failure of the stream's open, when an index stream is damaged
  // or cut short or does not open (the set stays unbound and writes nothing).
  virtual HRESULT SetStorage(IStorage* storage) = 0;
};
TAMSEL_INTERFACE(IPropHandlerInit, "{249C7220-0AB4-11D3-BD4B-00C0F01CA6A0}")

// What the persistence manager asks of every open set before a commit point. In-process only.
struct IPropIndexSave : IUnknown {
  // Writes the changed index lists of the set and of its open subsets into its storage now. S_OK.
  virtual HRESULT WriteIndexes() = 0;
};
TAMSEL_INTERFACE(IPropIndexSave, "{3D9A6E27-41C8-4B0F-A6D2-8E7B15C94F03}")

// Registered under the description "Pellin.AttributeHost"; no ProgID.
inline constexpr CLSID CLSID_PropHandler = MakeGuid("{83924740-0AB0-11D3-BD4B-00C0F01CA6A0}");

// The index streams of every set.
inline constexpr GUID PropID_PropertyIndex = MakeGuid("{9AA3A400-0ACF-11D3-BD4B-00C0F01CA6A0}");
inline constexpr GUID PropID_SubSetIndex = MakeGuid("{A23B9C40-0ACF-11D3-BD4B-00C0F01CA6A0}");
