// SimpleStoreSteward: the administration object every client reaches through IStoreSteward. It
// holds what it knows of the database (StewardRecord) and nothing open between calls. Its wizards
// (create, populate, back up, restore, purge, destroy) run on the caller's thread, which must show
// windows (StewardWizards.cpp); one wizard of the user runs at a time, and a second answers
// S_FALSE.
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

  HRESULT CreateWithDlg() override;
  HRESULT PopulateWithDlg() override;
  // Copy the text (NULL: empty) and write the record again (StewardRecord); S_OK always.
  HRESULT SetName(const char* name) override;
  HRESULT SetDescription(const char* description) override;
  HRESULT Reserved() override { return E_NOTIMPL; }
  HRESULT Backup() override;
  HRESULT Restore() override;
  HRESULT Purge() override;
  HRESULT Destroy() override;

  const StewardRecord& Record() const { return record_; }

 private:
  // Purge or Destroy in the removal wizard.
  HRESULT RunRemoval(bool destroying);

  StewardRecord record_;
};
