#include "store/Vault/StorageManager.h"

#include "Common/DatabaseLock.h"
#include "Common/ErrorAndMessage.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/files/DatabaseContent.h"
#include "Common/files/DatabaseSiblings.h"
#include "platform/base/files.h"
#include "platform/base/messagebox.h"
#include "platform/base/unicode.h"
#include "platform/com/module/module_lock.h"
#include "store/Vault/ObjectFiles.h"
#include "store/Vault/ObjectStorage.h"

namespace {

constexpr char kNoDatabaseText[] =
    "The database hasn't been created;  please use the Create Database tool.";
constexpr char kBootErrorText[] =
    "<p><b>Serious Error</b><br>A serious error has been encountered during the boot of the "
    "object server.  At this time, no alternatives are available to correct the error.</p><p>The "
    "object server will continue to run, but you may experience unexpected effects.</p>";
constexpr UINT kBootErrorStyle = 0x10;
// How long a boot waits for the database lock: the administration holds it for the whole of a
// backup, restoration or removal, and briefly while it finishes a swap cut short.
constexpr DWORD kBootLockWaitMs = 2000;

}  // namespace

std::unique_ptr<RootWrapper> DatabaseFromRecord() {
  RegistryKey record = OpenPrimaryDBKey(KEY_READ);
  std::string folder = record.GetString("Path");
  std::string description = record.GetString("Desc");
  std::u16string guidText = Utf8ToUtf16(record.GetString("GUID"));
  GUID dbGuid = GUID_NULL;
  HRESULT hr = CLSIDFromString(guidText.c_str(), &dbGuid);
  if (FAILED(hr)) throw hr;
  return std::make_unique<RootWrapper>("Primary", description, folder, dbGuid);
}

StorageManager& StorageManager::Instance() {
  static StorageManager instance;
  return instance;
}

// At unload: a database still open is reported and closed.
StorageManager::~StorageManager() {
  REPORT_ASSERT(NULL == m_theDB);
  CloseDatabase();
}

HRESULT StorageManager::Boot() {
  if (m_theDB) return S_OK;
  if (!PrimaryDBRegExists()) {
    MessageBox(nullptr, kNoDatabaseText, nullptr, MB_OK);
    return E_UNEXPECTED;
  }
  try {
    std::unique_ptr<RootWrapper> db = DatabaseFromRecord();
    FinishInterruptedSwap(db->Folder());
    // Without a runtime folder there is no lock to hold (and no server to reach either).
    std::unique_ptr<FileLock> hold;
    if (!DatabaseLockPath().empty()) {
      hold = HoldDatabase(false, kBootLockWaitMs);
      if (!hold) {
        REPORT_FAILURE(
            "The database \"%s\" stays closed while it is backed up, restored or removed.",
            db->Folder().c_str());
        return S_OK;
      }
    }
    // A folder of the user's that the record names is never opened, whoever asks for the store:
    // nothing is written into it. Nothing is kept, so the next creation looks again.
    if (HoldsNoDatabase(db->Folder())) {
      REPORT_FAILURE("The database folder \"%s\" holds no database;  it is not opened.",
                     db->Folder().c_str());
      return E_UNEXPECTED;
    }
    // Earlier versions of the store wrote whole files through temporary files, which a crash
    // could leave behind; such a database has no journal yet.
    if (!PathFileExists(ObjectFiles::JournalPathOf(db->Folder()).c_str()))
      ObjectFiles::RemoveStrayTemporaries(db->Folder());
    // A database whose committed changes cannot be carried out is not opened: it would show an
    // older state. The next creation tries again.
    if (SUCCEEDED(db->Recover())) {
      db->SetOpenState(S_OK);
      m_theDB = std::move(db);
      hold_ = std::move(hold);
    } else {
      REPORT_FAILURE(
          "The database \"%s\" stays closed: the committed changes in its journal cannot be "
          "carried out.",
          db->Folder().c_str());
    }
  } catch (const RegKeyError& e) {
    REPORT_EXCEPTION(e);
    e.ReportError(MB_OK);
  } catch (HRESULT hr) {
    REPORT_HRESULT(hr);
    ErrorAndMessage::Show(ErrorAndMessage::FormatString("%s", kBootErrorText).c_str(), "Boot error",
                          kBootErrorStyle, "");
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught booting the storage manager.");
  }
  return S_OK;
}

void StorageManager::CloseDatabase() {
  if (!m_theDB) return;
  m_theDB->Close();
  m_theDB.reset();
  hold_.reset();
}

HRESULT StorageManager::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_OF(IStorageManager))
    *ppv = static_cast<IStorageManager*>(this);
  else if (iid == IID_OF(IStorageCommit))
    *ppv = static_cast<IStorageCommit*>(this);
  else if (iid == IID_OF(IStorageReach))
    *ppv = static_cast<IStorageReach*>(this);
  else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG StorageManager::AddRef() {
  LONG now = ++refs_;
  if (now == 1) ModuleLock();
  return static_cast<ULONG>(now);
}

ULONG StorageManager::Release() {
  CriticalSectionLock lock(releaseLock_);
  LONG now = --refs_;
  if (now == 0) ModuleUnlock();
  return static_cast<ULONG>(now);
}

HRESULT StorageManager::Reserved(void*) { return E_NOTIMPL; }

HRESULT StorageManager::OpenStorage(GUID objectID, IStorage** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!m_theDB) return E_FAIL;
  try {
    return m_theDB->Open(objectID, out);
  } catch (...) {
    if (*out) (*out)->Release();
    *out = nullptr;
    return E_UNEXPECTED;
  }
}

HRESULT StorageManager::CreateStorage(GUID objectID, IStorage** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!m_theDB) return E_FAIL;
  try {
    const bool fresh = objectID == GUID_NULL;
    if (fresh) {
      HRESULT hr = CoCreateGuid(&objectID);
      if (FAILED(hr)) return hr;
    }
    HRESULT hr = m_theDB->Create(objectID, fresh, out);
    if (SUCCEEDED(hr)) m_theDB->SetOpenState(S_OK);
    return hr;
  } catch (...) {
    if (*out) (*out)->Release();
    *out = nullptr;
    return E_UNEXPECTED;
  }
}

HRESULT StorageManager::DestroyStorage(GUID objectID) {
  if (!m_theDB || objectID == GUID_NULL) return E_FAIL;
  try {
    return m_theDB->Destroy(objectID);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT StorageManager::ListStorages(IObjectEnum**) { return E_NOTIMPL; }

HRESULT StorageManager::CommitStorages() {
  if (!m_theDB) return PEL_E_NOTOPEN;
  try {
    return m_theDB->CommitAll();
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT StorageManager::HoldNewObjects(BOOL hold) {
  if (m_theDB) m_theDB->HoldNewObjects(hold != FALSE);
  return S_OK;
}

HRESULT StorageManager::SetReached(GUID objectID, BOOL reached) {
  if (m_theDB) m_theDB->SetReached(objectID, reached != FALSE);
  return S_OK;
}
