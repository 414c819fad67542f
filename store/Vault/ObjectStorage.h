// ObjectStorage: the IStorage handed to clients for one stored object. Element names of the
// object's root storage are stored by the element-name rule (ElementName.h); everything else goes
// to the object's image unchanged. Sub-storages and streams it opens are the compound file's own
// objects, whose names reach the file unchanged.
//
// While the storage stands in the database's open-object table, the table holds one reference.
// When the last client reference goes, the image is written back and the object closes; when the
// write-back fails, the object stays open in the table (nothing is lost while the process runs)
// and later commits try again.
#pragma once

#include <atomic>
#include <memory>

#include "platform/storage/storage.h"
#include "store/Vault/StateManager.h"

class RootWrapper;

class ObjectStorage final : public IStorage {
 public:
  explicit ObjectStorage(const GUID& objectId);
  ObjectStorage(const ObjectStorage&) = delete;
  ObjectStorage& operator=(const ObjectStorage&) = delete;

  const GUID& ObjectId() const { return objectId_; }
  bool HasImage() const { return image_ != nullptr; }
  void SetImage(std::unique_ptr<StateManager> image) { image_ = std::move(image); }
  // Commits the image and writes it back when it changed; S_OK without an image.
  HRESULT CommitImage();

  // Entered in the open-object table, which holds one reference, or taken out of it (the table's
  // reference is then the caller's to release).
  void EnterTable(RootWrapper* owner) { owner_ = owner; }
  void LeaveTable() { owner_ = nullptr; }
  // References besides the table's.
  ULONG ClientReferences() const { return refs_.load() - (owner_ ? 1 : 0); }
  // The image is dropped unwritten at the last release (the object is being deleted).
  void Discard() { discarded_ = true; }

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
  // Commits the image with the flags and writes it back; the write-back's result.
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
  RootWrapper* owner_ = nullptr;
  std::unique_ptr<StateManager> image_;
  bool discarded_ = false;
};
