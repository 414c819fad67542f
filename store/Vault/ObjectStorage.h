// ObjectStorage: the IStorage handed to clients for one stored object. Element names of the
// object's root storage are stored by the element-name rule (ElementName.h); everything else goes
// to the object's image unchanged. Sub-storages and streams it opens are the compound file's own
// objects, whose names reach the file unchanged.
//
// Every client of an open object holds this one storage; when the last reference goes, the
// database is told (RootWrapper::Closed), which keeps the image until a commit point has stored
// what changed. Nothing here writes a file.
#pragma once

#include <atomic>
#include <memory>

#include "platform/storage/storage.h"
#include "store/Vault/StateManager.h"

class RootWrapper;

class ObjectStorage final : public IStorage {
 public:
  ObjectStorage(RootWrapper* owner, const GUID& objectId, std::shared_ptr<StateManager> image);
  ObjectStorage(const ObjectStorage&) = delete;
  ObjectStorage& operator=(const ObjectStorage&) = delete;

  const GUID& ObjectId() const { return objectId_; }
  // The database is gone: the last release tells nobody.
  void Detach() { owner_ = nullptr; }

  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;

  HRESULT CreateStream(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                       IStream** ppstm) override;
  HRESULT OpenStream(LPCOLESTR pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                     IStream** ppstm) override;
  HRESULT CreateStorage(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                        IStorage** ppstg) override;
  HRESULT OpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                      DWORD reserved, IStorage** ppstg) override;
  HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                 IStorage* pstgDest) override;
  HRESULT MoveElementTo(LPCOLESTR pwcsName, IStorage* pstgDest, LPCOLESTR pwcsNewName,
                        DWORD grfFlags) override;
  // Commits the compound file with the flags, into memory: what is committed becomes part of the
  // next commit point of the database.
  HRESULT Commit(DWORD grfCommitFlags) override;
  HRESULT Revert() override;
  HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                       IEnumSTATSTG** ppenum) override;
  HRESULT DestroyElement(LPCOLESTR pwcsName) override;
  HRESULT RenameElement(LPCOLESTR pwcsOldName, LPCOLESTR pwcsNewName) override;
  HRESULT SetElementTimes(LPCOLESTR pwcsName, const FILETIME* pctime, const FILETIME* patime,
                          const FILETIME* pmtime) override;
  HRESULT SetClass(REFCLSID clsid) override;
  HRESULT SetStateBits(DWORD grfStateBits, DWORD grfMask) override;
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;

 private:
  ~ObjectStorage();
  IStorage* Image() const { return image_ ? image_->Root() : nullptr; }

  std::atomic<ULONG> refs_{0};
  GUID objectId_;
  RootWrapper* owner_;
  std::shared_ptr<StateManager> image_;
};
