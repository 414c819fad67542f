// SimpleStoreSteward: the administration object every client reaches through IStoreSteward. It
// holds what it knows of the database (StewardRecord) and nothing open between calls. The
// wizards (create, populate, back up, restore, purge, destroy) are not part of this build: their
// methods answer E_NOTIMPL.
#pragma once

#include "admin/shared/StewardRecord.h"
#include "client/StoreSteward.h"
#include "platform/com/module/com_object.h"

class SimpleStoreSteward : public ComObject<IStoreSteward> {
 public:
  // A new database id (the class factory's steward).
  SimpleStoreSteward();
  // The given database id (LocalDBHub::GetSteward).
  explicit SimpleStoreSteward(const GUID& databaseId) : record_(databaseId) {}

  HRESULT CreateWithDlg() override { return E_NOTIMPL; }
  HRESULT PopulateWithDlg() override { return E_NOTIMPL; }
  // Copy the text (NULL: empty) and write the record again (StewardRecord); S_OK always.
  HRESULT SetName(const char* name) override;
  HRESULT SetDescription(const char* description) override;
  HRESULT Reserved() override { return E_NOTIMPL; }
  HRESULT Backup() override { return E_NOTIMPL; }
  HRESULT Restore() override { return E_NOTIMPL; }
  HRESULT Purge() override { return E_NOTIMPL; }
  HRESULT Destroy() override { return E_NOTIMPL; }

  const StewardRecord& Record() const { return record_; }

 private:
  StewardRecord record_;
};
