// The database administration component's interface, as clients call it: the class
// SimpleStoreSteward, created in-process, through IStoreSteward. Session opening uses only
// CreateWithDlg.
#pragma once

#include "platform/base/guid.h"
#include "platform/com/unknown.h"

inline constexpr CLSID CLSID_SimpleStoreSteward =
    MakeGuid("{80907765-11F8-11D4-9EF4-00C0F01C8614}");

struct IStoreSteward : IUnknown {
  // Creates and populates the database with the creation wizard: S_OK created, S_FALSE cancelled
  // by the user (or refused after a message), E_UNEXPECTED failed.
  virtual HRESULT CreateWithDlg() = 0;
  // Populates the database named by the record with the creation wizard: S_OK, S_FALSE cancelled,
  // E_UNEXPECTED.
  virtual HRESULT PopulateWithDlg() = 0;
  virtual HRESULT SetName(const char* name) = 0;
  virtual HRESULT SetDescription(const char* description) = 0;
  virtual HRESULT Reserved() = 0;  // E_NOTIMPL
  // Each S_OK done, S_FALSE cancelled (or refused), E_UNEXPECTED failed.
  virtual HRESULT Backup() = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT Purge() = 0;
  virtual HRESULT Destroy() = 0;
};
TAMSEL_INTERFACE(IStoreSteward, "{80907762-11F8-11D4-9EF4-00C0F01C8614}")
