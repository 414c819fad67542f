// PropSetController: the in-memory object of one open stored object. It aggregates a property-set
// handler bound to the object's storage and answers IUnknown (itself) and IPropertySet (through
// the handler). The process's open-object table (OpenObjects.h) finds it by the object's GUID, so
// an object opened twice gives the same set. When its last reference goes it leaves the table and
// releases the handler (which saves the indexes and closes the object; the storage manager keeps
// what changed for the next commit point).
#pragma once

#include <atomic>

#include "Common/COM/Face.h"
#include "store/interfaces/PersistenceManager.h"

class PropSetController final : public IUnknown {
 public:
  // Makes the controller of an open object over its storage, enters it in the open-object table
  // and returns its property set in *out. objectId GUID_NULL: the set's own GUID (its storage's
  // class id) is used. On failure (the handler cannot be made or bound; reported) *out is NULL
  // and the failure is returned.
  static HRESULT Open(IStorageManager* manager, const GUID& objectId, IStorage* storage,
                      IPropertySet** out);

  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;

  // Has the handler write its changed index lists into the object's image (before a commit point).
  void WriteIndexes();

 private:
  PropSetController(IStorageManager* manager, const GUID& objectId);
  ~PropSetController();
  // The object's GUID, asked of the handler while it is not known.
  const GUID& ObjectId();
  void Close();

  std::atomic<ULONG> refs_{0};
  IUnknown* handler_ = nullptr;  // the aggregated handler's inner unknown
  GUID objectId_;
  // Held, so that the storage manager outlives every object opened through it.
  Face<IStorageManager> manager_;
};
