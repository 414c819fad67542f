#include "store/Vault/ObjectStorage.h"

#include "Common/ReportMacros.h"
#include "platform/com/module/module_lock.h"
#include "store/Vault/ElementName.h"
#include "store/Vault/RootWrapper.h"

namespace {

// A client's element name as the root storage keeps it; NULL stays NULL. ASCII names (all that
// the store's own parts use) are kept in place.
class StoredName {
 public:
  explicit StoredName(LPCOLESTR name) {
    if (!name) return;
    if (StoredAsciiName(name, ascii_)) {
      name_ = ascii_;
      return;
    }
    other_ = StoredElementName(name);
    name_ = other_.c_str();
  }
  StoredName(const StoredName&) = delete;
  StoredName& operator=(const StoredName&) = delete;
  operator LPCOLESTR() const { return name_; }

 private:
  LPCOLESTR name_ = nullptr;
  char16_t ascii_[kStoredNameBytes + 1];
  std::u16string other_;
};

}  // namespace

ObjectStorage::ObjectStorage(RootWrapper* owner, const GUID& objectId,
                             std::shared_ptr<StateManager> image)
    : objectId_(objectId), owner_(owner), image_(std::move(image)) {
  ModuleLock();
}

ObjectStorage::~ObjectStorage() { ModuleUnlock(); }

HRESULT ObjectStorage::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_OF(IStorage)) {
    *ppv = static_cast<IStorage*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG ObjectStorage::Release() {
  ULONG left = --refs_;
  if (left == 0) {
    if (owner_) owner_->Closed(objectId_);
    delete this;
  }
  return left;
}

HRESULT ObjectStorage::CreateStream(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1,
                                    DWORD reserved2, IStream** ppstm) {
  IStorage* image = Image();
  if (!image) return E_FAIL;
  return image->CreateStream(StoredName(pwcsName), grfMode, reserved1, reserved2, ppstm);
}

HRESULT ObjectStorage::OpenStream(LPCOLESTR pwcsName, void* reserved1, DWORD grfMode,
                                  DWORD reserved2, IStream** ppstm) {
  IStorage* image = Image();
  if (!image) return E_FAIL;
  return image->OpenStream(StoredName(pwcsName), reserved1, grfMode, reserved2, ppstm);
}

HRESULT ObjectStorage::CreateStorage(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1,
                                     DWORD reserved2, IStorage** ppstg) {
  IStorage* image = Image();
  if (!image) return E_FAIL;
  return image->CreateStorage(StoredName(pwcsName), grfMode, reserved1, reserved2, ppstg);
}

HRESULT ObjectStorage::OpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode,
                                   SNB snbExclude, DWORD reserved, IStorage** ppstg) {
  IStorage* image = Image();
  if (!image) return E_FAIL;
  return image->OpenStorage(StoredName(pwcsName), pstgPriority, grfMode, snbExclude, reserved,
                            ppstg);
}

HRESULT ObjectStorage::CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                              IStorage* pstgDest) {
  IStorage* image = Image();
  return image ? image->CopyTo(ciidExclude, rgiidExclude, snbExclude, pstgDest) : E_FAIL;
}

HRESULT ObjectStorage::MoveElementTo(LPCOLESTR pwcsName, IStorage* pstgDest, LPCOLESTR pwcsNewName,
                                     DWORD grfFlags) {
  IStorage* image = Image();
  if (!image) return E_FAIL;
  return image->MoveElementTo(StoredName(pwcsName), pstgDest, StoredName(pwcsNewName), grfFlags);
}

HRESULT ObjectStorage::Commit(DWORD grfCommitFlags) {
  IStorage* image = Image();
  return image ? image->Commit(grfCommitFlags) : E_FAIL;
}

HRESULT ObjectStorage::Revert() {
  IStorage* image = Image();
  return image ? image->Revert() : E_FAIL;
}

HRESULT ObjectStorage::EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                    IEnumSTATSTG** ppenum) {
  IStorage* image = Image();
  return image ? image->EnumElements(reserved1, reserved2, reserved3, ppenum) : E_FAIL;
}

HRESULT ObjectStorage::DestroyElement(LPCOLESTR pwcsName) {
  IStorage* image = Image();
  return image ? image->DestroyElement(StoredName(pwcsName)) : E_FAIL;
}

HRESULT ObjectStorage::RenameElement(LPCOLESTR pwcsOldName, LPCOLESTR pwcsNewName) {
  IStorage* image = Image();
  return image ? image->RenameElement(StoredName(pwcsOldName), StoredName(pwcsNewName)) : E_FAIL;
}

HRESULT ObjectStorage::SetElementTimes(LPCOLESTR pwcsName, const FILETIME* pctime,
                                       const FILETIME* patime, const FILETIME* pmtime) {
  IStorage* image = Image();
  return image ? image->SetElementTimes(StoredName(pwcsName), pctime, patime, pmtime) : E_FAIL;
}

HRESULT ObjectStorage::SetClass(REFCLSID clsid) {
  IStorage* image = Image();
  return image ? image->SetClass(clsid) : E_FAIL;
}

HRESULT ObjectStorage::SetStateBits(DWORD grfStateBits, DWORD grfMask) {
  IStorage* image = Image();
  return image ? image->SetStateBits(grfStateBits, grfMask) : E_FAIL;
}

HRESULT ObjectStorage::Stat(STATSTG* pstatstg, DWORD grfStatFlag) {
  IStorage* image = Image();
  return image ? image->Stat(pstatstg, grfStatFlag) : E_FAIL;
}
