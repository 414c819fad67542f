/*
 * Turns calls by object GUID into work for the storage manager, and gives callers property sets
 * backed by a PropSetController. Opening looks in the process's open-object table first and goes
 * to storage only on a miss, so one object in memory serves every opener. Creating skips the table
 * and asks for new storage. A commit first has the open sets write their index lists, then passes
 * to the storage manager. C++ exceptions thrown on these paths are caught in the methods and
 * turned into an HRESULT.
 */
#include "store/SaveBroker/PersistenceManager.h"

#include <vector>

#include "Common/InterfaceExcep.h"
#include "Common/ReportMacros.h"
#include "platform/com/com.h"
#include "store/SaveBroker/EmptyObjectEnum.h"
#include "store/SaveBroker/OpenObjects.h"
#include "store/SaveBroker/PropSetController.h"

PersistenceManager::PersistenceManager(IUnknown* outer) : Aggregatable(outer) {
  HRESULT hr =
      CoCreateInstance(CLSID_StorageManager, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IStorageManager),
                       reinterpret_cast<void**>(&storageManager_.p));
  if (FAILED(hr) || !storageManager_.p) {
    // A member already constructed is destroyed when the constructor throws, so it must not keep
    // whatever a failed call left in the pointer.
    storageManager_.p = nullptr;
    REPORT_HRESULT(hr);
    throw NoStorageManager{};
  }
}

HRESULT PersistenceManager::OpenObject(void*, GUID objectID, IPropertySet** out) {
  // GUID_NULL names no stored object here, while CreateObject lets it through:
  // PropSetController::Open then takes the new set's own GUID.
  if (!out || objectID == GUID_NULL) return E_INVALIDARG;
  *out = nullptr;
  HRESULT hr = E_FAIL;
  try {
    PropSetController* open = nullptr;
    if (OpenObjects().Lookup(objectID, open)) {
      open->QueryInterface(IID_OF(IPropertySet), reinterpret_cast<void**>(out));
      // Success is judged by the pointer, so a refused query comes back as E_FAIL whatever its own
      // code was.
      return *out ? S_OK : E_FAIL;
    }
    if (!storageManager_.p) return PEL_E_NOSTORAGEMANAGER;
    Face<IStorage> storage;
    hr = storageManager_->OpenStorage(objectID, &storage.p);
    // The storage pointer, not hr, decides whether a controller is made. When the controller
    // opens, the storage manager's own status is returned, so a success code other than S_OK
    // survives; when it fails, its failure replaces that status.
    if (storage.p) {
      HRESULT opened = PropSetController::Open(storageManager_.p, objectID, storage.p, out);
      if (FAILED(opened)) hr = opened;
    }
    return hr;
  } catch (const InterfaceExcep& e) {
    REPORT_CAUGHT("SaveBroker::OpenObject: caught an InterfaceExcep (SCODE==0x%08lx).",
                  static_cast<unsigned long>(static_cast<DWORD>(e.sc)));
    return E_UNEXPECTED;
  } catch (HRESULT) {
    REPORT_TRACE("::OpenObject SCODE caught. Do not want SCODE to be thrown.");
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PersistenceManager::CreateObject(void*, GUID objectID, IPropertySet** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!storageManager_.p) return PEL_E_NOSTORAGEMANAGER;
  HRESULT hr = E_FAIL;
  try {
    Face<IStorage> storage;
    hr = storageManager_->CreateStorage(objectID, &storage.p);
    if (storage.p) {
      HRESULT opened = PropSetController::Open(storageManager_.p, objectID, storage.p, out);
      if (FAILED(opened)) hr = opened;
    }
    return hr;
  } catch (const InterfaceExcep& e) {
    REPORT_CAUGHT("SaveBroker::CreateObject: caught an InterfaceExcep (SCODE==0x%08lx).",
                  static_cast<unsigned long>(static_cast<DWORD>(e.sc)));
    return E_UNEXPECTED;
  } catch (HRESULT) {
    REPORT_TRACE("::CreateObject SCODE caught. Do not want SCODE to be thrown.");
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PersistenceManager::DeleteObject(void*, GUID objectID) {
  if (!storageManager_.p) return PEL_E_NOSTORAGEMANAGER;
  try {
    // The storage manager also deletes an object that is open: its holders keep using it in
    // memory, and what they change is never stored.
    return storageManager_->DestroyStorage(objectID);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught deleting an object.");
  }
  return E_UNEXPECTED;
}

// The enumerator comes straight from the storage manager, not from the open-object table. A thrown
// HRESULT becomes the result, with *out cleared.
HRESULT PersistenceManager::ListObjects(void*, IObjectEnum** out) {
  if (!out) return E_INVALIDARG;
  if (!storageManager_.p) return PEL_E_NOSTORAGEMANAGER;
  try {
    return storageManager_->ListStorages(out);
  } catch (const InterfaceExcep& e) {
    REPORT_CAUGHT("SaveBroker::ListObjects: caught an InterfaceExcep (SCODE==0x%08lx).",
                  static_cast<unsigned long>(static_cast<DWORD>(e.sc)));
    return E_UNEXPECTED;
  } catch (HRESULT code) {
    *out = nullptr;
    return code;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PersistenceManager::GetEmptyEnum(IEmptyObjectEnum** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    IUnknown* enumerator = (new EmptyObjectEnum)->NonDelegatingUnknown();
    // This reference holds the enumerator through the query; the Release below gives it up, and
    // the caller keeps the one the query added.
    enumerator->AddRef();
    enumerator->QueryInterface(IID_OF(IEmptyObjectEnum), reinterpret_cast<void**>(out));
    enumerator->Release();
  } catch (...) {
  }
  // An exception from the allocation or the query ends here too, with *out still null.
  return *out ? S_OK : E_UNEXPECTED;
}

HRESULT PersistenceManager::CommitStorages() {
  if (!storageManager_.p) return PEL_E_NOSTORAGEMANAGER;
  try {
    // The index lists of the open sets belong to the commit point as much as their properties.
    std::vector<PropSetController*> open;
    // The table is walked to its end before any handler is called, so nothing a handler does can
    // disturb the position.
    POSITION pos = OpenObjects().GetStartPosition();
    while (pos) {
      GUID id;
      PropSetController* controller = nullptr;
      OpenObjects().GetNextAssoc(pos, id, controller);
      open.push_back(controller);
    }
    for (PropSetController* controller : open) controller->WriteIndexes();
    Face<IStorageCommit> commit;
    // This class implements IStorageCommit as well; querying the storage manager makes the final
    // call its CommitStorages and not this one again.
    HRESULT hr = storageManager_->QueryInterface(IID_OF(IStorageCommit),
                                                 reinterpret_cast<void**>(&commit.p));
    if (FAILED(hr)) {
      commit.p = nullptr;
      return hr;
    }
    return commit->CommitStorages();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught committing storages.");
  }
  return E_UNEXPECTED;
}
