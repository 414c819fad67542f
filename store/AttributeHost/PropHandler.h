// PropHandler: a property set over one storage (an object's storage from the storage manager, or
// a subset's sub-storage). Properties are the storage's streams and subsets its sub-storages,
// each named by its GUID (ElementNames.h); two index streams list them (GuidIndex.h). The index
// lists live in memory while the set is bound and are written when the set is destroyed and when
// the persistence manager asks before a commit point (WriteIndexes), and only when they changed;
// then the storage is committed.
//
// Aggregatable: the persistence manager makes one inside each open object's controller. A subset
// is a PropHandler of its own (not aggregated), bound to the sub-storage with its own indexes.
// When a set is destroyed, its open subsets write their changed lists first, also those that
// clients still hold; what changes through them afterwards is not stored.
#pragma once

#include <vector>

#include "Common/COM/Face.h"
#include "platform/com/module/com_object.h"
#include "store/AttributeHost/GuidIndex.h"
#include "store/AttributeHost/Property.h"
#include "store/interfaces/PropertySet.h"

class PropHandler final : public Aggregatable<IPropertySet, IPropHandlerInit, IPropIndexSave> {
 public:
  // outer: the controlling unknown when made aggregated, else NULL. The set starts unbound.
  explicit PropHandler(IUnknown* outer) : Aggregatable(outer) {}
  // Releases the open properties and subsets, saves the changed index lists, commits and releases
  // the storage.
  ~PropHandler() override;

  HRESULT GetID(GUID* objectID) override;
  HRESULT CreateProperty(GUID withId, IProperty** property) override;
  HRESULT CreateSubSet(GUID withId, IPropertySet** propSet) override;
  HRESULT OpenProperty(GUID withId, IProperty** property) override;
  HRESULT OpenSubSet(GUID withId, IPropertySet** iPropSet) override;
  HRESULT OpenOrCreateProp(GUID withId, IProperty** property) override;
  HRESULT DeleteProperty(GUID withId) override;
  HRESULT AddFilter(GUID withId) override;
  HRESULT DelFilter(GUID withId) override;
  HRESULT ListProperties(IObjectEnum** iEnumer) override;
  HRESULT ListSubSets(IObjectEnum** iEnumer) override;
  HRESULT ListFilters(IObjectEnum** iEnumer) override;

  HRESULT SetStorage(IStorage* storage) override;

  HRESULT WriteIndexes() override;

 private:
  // Releases the open properties and subsets, empties both lists, forgets the identity.
  void Reset();
  // Opens the index streams as properties of the set and reads both lists from them. An index
  // stream that is absent is an empty list; one that does not open or read is a failure.
  HRESULT ReadIndexes();
  // Writes the changed lists of this set and of its open subsets, and commits.
  void SaveIndexes();
  void SaveIndex(GuidIndex& index, const GUID& streamId);

  Property* FindOpenProperty(const GUID& id) const;
  // Makes a Property on the stream and enters it among the open properties; *out (when given)
  // receives a reference of its own.
  void EnterOpenProperty(const GUID& id, IStream* stream, IProperty** out);
  // A child set bound to the sub-storage, entered among the open subsets and returned in *out.
  HRESULT EnterOpenSubset(const GUID& id, IStorage* subStorage, IPropertySet** out);

  GUID objectId_ = GUID_NULL;
  Face<IStorage> storage_;
  std::vector<Face<Property>> openProperties_;
  struct OpenSubset {
    GUID id;
    Face<IPropertySet> set;
    PropHandler* handler;  // the set's object, alive while the set is held
  };
  std::vector<OpenSubset> openSubsets_;
  GuidIndex properties_;
  GuidIndex subsets_;
};
