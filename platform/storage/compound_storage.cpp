/*
 * Implements IStorage on one directory entry of a shared CompoundFile. Interface methods that
 * touch the file, apart from Release, run through Locked, which takes the file's mutex, refuses an
 * object whose element was destroyed and turns exceptions into codes. Create and open calls get an
 * entry id from CreateElement or FindToOpen, then hand it to OpenStorageObject or OpenStreamObject
 * for the new object. Changes go into the shared tables at once, and Commit or the last Release of
 * an object flushes them to the lock bytes.
 */
#include "platform/storage/compound_storage.h"

#include <atomic>
#include <vector>

#include "platform/storage/compound_stream.h"
#include "platform/storage/element_enumerator.h"
#include "platform/storage/element_name.h"
#include "platform/storage/stat_record.h"
#include "platform/storage/storage_copy.h"
#include "platform/storage/storage_mode.h"

namespace tamsel::storage {
namespace {

class CompoundStorage final : public IStorage {
 public:
  CompoundStorage(std::shared_ptr<CompoundFile> file, uint32_t entry, DWORD mode)
      : file_(std::move(file)), state_(entry), mode_(mode) {}

  CompoundFile* File() const { return file_.get(); }
  uint32_t Entry() const { return state_.entry; }
  OpenElement* State() { return &state_; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_OF(IUnknown) || riid == IID_OF(IStorage)) {
      *ppv = static_cast<IStorage*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      // This copy outlives the object. If it is the last owner, ~CompoundFile runs after delete
      // this and after the inner block has released the mutex, which is a member of the file.
      std::shared_ptr<CompoundFile> file = file_;
      {
        std::lock_guard lock(file->Mutex());
        // A reverted element was already taken off the register by CompoundFile::DestroyElement.
        if (!state_.reverted) file->RemoveOpen(&state_);
        // Release returns a count, so a failed flush cannot be reported here.
        Guarded([&] { return file->Flush(); });
      }
      delete this;
    }
    return left;
  }

  HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                       IStream** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    return Locked([&] {
      uint32_t id;
      HRESULT hr = CreateElement(name, mode, reserved1 || reserved2, EntryType::kStream, &id);
      return SUCCEEDED(hr) ? OpenStreamObject(file_, id, mode, out) : hr;
    });
  }

  HRESULT OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2,
                     IStream** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    return Locked([&] {
      uint32_t id;
      HRESULT hr = FindToOpen(name, mode, reserved1 || reserved2, EntryType::kStream, &id);
      return SUCCEEDED(hr) ? OpenStreamObject(file_, id, mode, out) : hr;
    });
  }

  HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                        IStorage** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    return Locked([&] {
      uint32_t id;
      HRESULT hr = CreateElement(name, mode, reserved1 || reserved2, EntryType::kStorage, &id);
      return SUCCEEDED(hr) ? OpenStorageObject(file_, id, mode, out) : hr;
    });
  }

  HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                      IStorage** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    return Locked([&] {
      uint32_t id;
      bool extra = priority || exclude || reserved;
      HRESULT hr = FindToOpen(name, mode, extra, EntryType::kStorage, &id);
      return SUCCEEDED(hr) ? OpenStorageObject(file_, id, mode, out) : hr;
    });
  }

  HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                 IStorage* dest) override {
    if (!dest || (ciidExclude && !rgiidExclude)) return STG_E_INVALIDPOINTER;
    return Locked([&] {
      // StorageHolds is asked only when the destination is a CompoundStorage on this same file;
      // there, a copy into a storage it reports as held by the source is refused.
      auto* target = dynamic_cast<CompoundStorage*>(dest);
      if (target && target->File() == file_.get() &&
          StorageHolds(file_->Dir(), state_.entry, target->Entry()))
        return STG_E_ACCESSDENIED;
      bool skipStreams = false;
      bool skipStorages = false;
      // Interface ids other than these two have no effect on the copy.
      for (DWORD i = 0; i < ciidExclude; ++i) {
        skipStreams |= rgiidExclude[i] == IID_OF(IStream);
        skipStorages |= rgiidExclude[i] == IID_OF(IStorage);
      }
      std::vector<std::u16string> excluded;
      // The list ends at a null pointer, and a null snbExclude excludes nothing.
      for (SNB name = snbExclude; name && *name; ++name) excluded.emplace_back(*name);
      HRESULT hr =
          CopyStorageElements(*file_, state_.entry, dest, skipStreams, skipStorages, excluded);
      if (FAILED(hr)) return hr;
      return dest->SetClass(file_->Dir()[state_.entry].clsid);
    });
  }

  HRESULT MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, DWORD) override {
    return STG_E_UNIMPLEMENTEDFUNCTION;
  }

  // The flags are ignored, and the flush covers the whole file, not just this storage's changes.
  HRESULT Commit(DWORD) override {
    return Locked([&] { return file_->Flush(); });
  }

  // Changes are made directly in the shared tables, so there is nothing to undo; only a destroyed
  // element gives an error.
  HRESULT Revert() override {
    return Locked([] { return S_OK; });
  }

  HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    return Locked([&] {
      const Directory& dir = file_->Dir();
      std::vector<uint32_t> children;
      dir.Children(state_.entry, &children);
      // The enumerator gets its own records, a snapshot that later changes to the directory do not
      // alter. Names travel beside the STATSTG, which is filled with STATFLAG_NONAME.
      std::vector<ElementRecord> records(children.size());
      for (size_t i = 0; i < children.size(); ++i) {
        records[i].name = dir[children[i]].name;
        FillStat(dir[children[i]], 0, STATFLAG_NONAME, &records[i].stat);
      }
      *out = NewElementEnumerator(std::move(records));
      return S_OK;
    });
  }

  HRESULT DestroyElement(LPCOLESTR name) override {
    return Locked([&] {
      uint32_t id;
      HRESULT hr = FindToChange(name, &id);
      if (SUCCEEDED(hr)) file_->DestroyElement(state_.entry, id);
      return hr;
    });
  }

  HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override {
    return Locked([&] {
      uint32_t id;
      HRESULT hr = FindToChange(oldName, &id);
      if (FAILED(hr)) return hr;
      std::u16string name;
      hr = TakeElementName(newName, &name);
      if (FAILED(hr)) return hr;
      Directory& dir = file_->Dir();
      uint32_t other = dir.Find(state_.entry, name);
      // Finding the element itself is no conflict, as when the old and new names are equal.
      if (other != kNoEntry && other != id) return STG_E_FILEALREADYEXISTS;
      if (file_->IsOpen(id)) return STG_E_ACCESSDENIED;
      // The name changes only while the entry is out of the parent's tree; Insert then finds its
      // place by the new name.
      dir.Remove(state_.entry, id);
      dir.Edit(id).name = name;
      dir.Insert(state_.entry, id);
      return S_OK;
    });
  }

  HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* created, const FILETIME*,
                          const FILETIME* modified) override {
    return Locked([&] {
      uint32_t id = state_.entry;
      // A null name means this storage itself, which needs write access but no lookup.
      HRESULT hr = name ? FindToChange(name, &id) : (CanWrite() ? S_OK : STG_E_ACCESSDENIED);
      if (FAILED(hr)) return hr;
      Directory& dir = file_->Dir();
      if (!dir[id].IsStorage()) return S_OK;  // stream entries keep no times
      if (created && id != kRootEntry) dir.Edit(id).created = *created;
      if (modified) dir.Edit(id).modified = *modified;
      return S_OK;
    });
  }

  HRESULT SetClass(REFCLSID clsid) override {
    return Locked([&] {
      if (!CanWrite()) return STG_E_ACCESSDENIED;
      file_->Dir().Edit(state_.entry).clsid = clsid;
      return S_OK;
    });
  }

  HRESULT SetStateBits(DWORD bits, DWORD mask) override {
    return Locked([&] {
      if (!CanWrite()) return STG_E_ACCESSDENIED;
      DirEntry& e = file_->Dir().Edit(state_.entry);
      // Bits outside mask keep their value: state 0x0C with bits 0x03 and mask 0x06 becomes 0x08 |
      // 0x02 = 0x0A.
      e.stateBits = (e.stateBits & ~mask) | (bits & mask);
      return S_OK;
    });
  }

  HRESULT Stat(STATSTG* stat, DWORD flag) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    return Locked([&] { return FillStat(file_->Dir()[state_.entry], mode_, flag, stat); });
  }

 private:
  // The reverted flag is read under the mutex because a call on another object of the file may set
  // it. The mutex is recursive, so a body may call back into the same file, as CopyTo does with
  // dest->SetClass. Lock and body both run inside Guarded.
  template <class Body>
  HRESULT Locked(Body&& body) {
    return Guarded([&]() -> HRESULT {
      std::lock_guard lock(file_->Mutex());
      if (state_.reverted) return STG_E_REVERTED;
      return body();
    });
  }

  bool CanWrite() const { return WantsWrite(mode_) && file_->Writable(); }

  // The checks of CreateStream and CreateStorage; an element of that name is replaced with
  // STGM_CREATE (unless it is open) and is an error without.
  HRESULT CreateElement(LPCOLESTR name, DWORD mode, bool reserved, EntryType type, uint32_t* id) {
    HRESULT hr = CheckElementMode(mode, true);
    if (FAILED(hr)) return hr;
    if (reserved) return STG_E_INVALIDPARAMETER;
    if (!CanWrite()) return STG_E_ACCESSDENIED;
    std::u16string text;
    hr = TakeElementName(name, &text);
    if (FAILED(hr)) return hr;
    uint32_t existing = file_->Dir().Find(state_.entry, text);
    if (existing != kNoEntry) {
      if (!(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
      // Only the element itself is tested: objects open deeper inside a storage are reverted by
      // DestroyElement. The type is not compared, so creating a stream can replace a storage of
      // that name with all it holds.
      if (file_->IsOpen(existing)) return STG_E_ACCESSDENIED;
      file_->DestroyElement(state_.entry, existing);
    }
    return file_->AddElement(state_.entry, text, type, id);
  }

  // The checks of OpenStream and OpenStorage.
  HRESULT FindToOpen(LPCOLESTR name, DWORD mode, bool extra, EntryType type, uint32_t* id) {
    HRESULT hr = CheckElementMode(mode, false);
    if (FAILED(hr)) return hr;
    if (extra) return STG_E_INVALIDPARAMETER;
    // Write access cannot exceed that of the parent, while a read-only open works on a read-only
    // file.
    if (WantsWrite(mode) && !CanWrite()) return STG_E_ACCESSDENIED;
    std::u16string_view text;
    hr = ViewElementName(name, &text);
    if (FAILED(hr)) return hr;
    *id = file_->Dir().Find(state_.entry, text);
    if (*id == kNoEntry) return STG_E_FILENOTFOUND;
    const DirEntry& e = file_->Dir()[*id];
    // An element of the other type counts as not found.
    if (type == EntryType::kStream ? !e.IsStream() : !e.IsStorage()) return STG_E_FILENOTFOUND;
    return file_->IsOpen(*id) ? STG_E_ACCESSDENIED : S_OK;
  }

  // The checks of the methods that change an element of this storage.
  HRESULT FindToChange(LPCOLESTR name, uint32_t* id) {
    if (!CanWrite()) return STG_E_ACCESSDENIED;
    std::u16string text;
    HRESULT hr = TakeElementName(name, &text);
    if (FAILED(hr)) return hr;
    *id = file_->Dir().Find(state_.entry, text);
    return *id == kNoEntry ? STG_E_FILENOTFOUND : S_OK;
  }

  std::atomic<ULONG> refs_{1};
  std::shared_ptr<CompoundFile> file_;
  // The file's register holds a raw pointer to this member, so it must be unregistered before the
  // object is deleted.
  OpenElement state_;
  DWORD mode_;
};

}  // namespace

HRESULT OpenStorageObject(const std::shared_ptr<CompoundFile>& file, uint32_t entry, DWORD mode,
                          IStorage** out) {
  // The reference count starts at 1, and that reference passes to the caller through out.
  auto* storage = new CompoundStorage(file, entry, mode);
  // Replaces an earlier registration of the same entry, so callers check IsOpen first, and they
  // hold the file's mutex, as CreateStorage and OpenStorage do.
  file->AddOpen(storage->State());
  *out = storage;
  return S_OK;
}

}  // namespace tamsel::storage
