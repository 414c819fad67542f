// StringToGuidMap: the COM class of the string-to-GUID index (IStringToGuidMap) and its binding
// to the stored object that holds it (IPelPersist); aggregatable, apartment-threaded. The whole
// index is kept in memory (IndexContent) and stored as one image in the property of the bound
// set whose ID is the bound object's GUID.
//
// Saving rewrites the whole image from the property's start (the property is not shortened; a
// longer earlier image leaves bytes behind that reading never reaches). A stored image that
// cannot be read whole and sound is never written over: after such a load the index keeps
// working in memory, but Commit answers E_FAIL and nothing is saved until a later load of the
// bound property succeeds. Unsaved changes are saved when the object is destroyed. While commits
// are held (IIndexCommitHold), Commit writes nothing.
#pragma once

#include "Common/COM/Face.h"
#include "platform/com/module/com_object.h"
#include "store/NameIndex/IndexContent.h"
#include "store/interfaces/StringToGuidMap.h"

class StringToGuidMap final
    : public Aggregatable<IStringToGuidMap, IPelPersist, IIndexCommitHold> {
 public:
  // outer: the controlling unknown when created aggregated, else NULL.
  explicit StringToGuidMap(IUnknown* outer);

  HRESULT Map(LPCSTR name, GUID id) override;
  HRESULT Rename(LPCSTR oldName, LPCSTR newName, GUID id) override;
  HRESULT Unmap(LPCSTR name, GUID id) override;
  HRESULT UnmapAll(GUID id) override;
  HRESULT SetOnlyName(GUID id, LPCSTR name) override;
  HRESULT ListIDs(LPCSTR name, IObjectEnum** ids) override;
  HRESULT ListNames(GUID id, IStringEnum** names) override;
  HRESULT EnumNames(INameEntryEnum** entries) override;
  HRESULT EnumEntries(IObjectEntryEnum** entries) override;

  HRESULT SetObject(IPropertySet* iPropSet, GUID objectID) override;
  HRESULT Commit() override;
  HRESULT Revert() override;

  HRESULT HoldCommits() override;
  HRESULT ReleaseCommits() override;

 private:
  ~StringToGuidMap() override;

  // Writes the image when there are unsaved changes and clears the changed flag when the whole
  // image reached the property. S_OK with nothing to save; else the failure (the flag stays).
  HRESULT Save();
  // Reads the bound property, when there is one, into the content (all or nothing). S_OK also
  // when unbound or when the property is absent or empty (the content is kept then).
  HRESULT Load();

  IndexContent content_;
  Face<IPropertySet> propertySet_;
  GUID objectId_;            // the bound object, and the ID of the index's property
  bool changed_ = false;     // set by every change, cleared by a completed save or load
  bool loadFailed_ = false;  // the bound property holds an image that could not be read
  int commitHolds_ = 0;
};
