// AccessRights: the object's suggested access rights (an owner GUID and a word of rights bits) in
// PropID_AccessRights, as a versioned record: a 32-bit version, then version 2's 20-byte
// SuggestedRights (the only one written) or version 1's 24-byte record {owner; five flag bytes;
// three bytes padding}, read and converted. The record is loaded on binding and written on Commit,
// and each write is reported to the clients as a property change. The contract is
// ISuggestedAccess's (store/interfaces/ResourceHandlers.h).
//
// A record that cannot be read whole, or of a version this handler does not know, fails closed:
// the object has rights, and they are owner GUID_NULL with no rights bits; the stored record is
// left as it is until new rights are set.
#pragma once

#include "store/CoreKinds/PelHandler.h"
#include "store/interfaces/ResourceHandlers.h"

class AccessRights final : public PelHandler<ISuggestedAccess> {
 public:
  explicit AccessRights(IUnknown* outer) : PelHandler(outer) {}

  // Binds the handler and loads the record (a result of the load is not answered). Binding to
  // another object starts from no rights. S_OK.
  HRESULT SetObject(IPropertySet* iPropSet, GUID objectID) override;
  // Writes the record when it changed and the object has rights. S_OK when nothing is left
  // unwritten; PEL_E_NOTBOUND when unbound; the write's failure (the record stays changed).
  HRESULT Commit() override;
  // Loads the record again. S_OK; PEL_E_NOTBOUND when unbound.
  HRESULT Revert() override;

  HRESULT GetSuggestedRights(SuggestedRights* AccessRights) override;
  // Keeps the record and commits it at once; the commit's failure is answered (the record is
  // kept in memory, changed, for a later Commit).
  HRESULT SetSuggestedRights(SuggestedRights updatedRights) override;
  HRESULT HasRights() override;
  // Deletes the stored record; the object has no rights. The record in memory keeps its values.
  HRESULT RevertToNone() override;
  // toClone's record (its default record when it has none) set on this object.
  HRESULT Clone(ISuggestedAccess* toClone) override;

 private:
  HRESULT Load();
  // Rights held, but none granted: what a record that cannot be trusted reads as.
  void FailClosed();

  // The record of an object that has none: no owner, every rights bit in use.
  static constexpr SuggestedRights kDefaultRecord = {GUID_NULL, 0x77};

  bool changed_ = false;
  bool hasRights_ = false;
  SuggestedRights record_ = kDefaultRecord;
};
