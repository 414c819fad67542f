// One open compound file: its lock bytes, sector tables, directory and the register of open
// elements. Storages and streams of the file share it; every call on them holds its mutex.
#pragma once

#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/storage/compound_header.h"
#include "platform/storage/directory.h"
#include "platform/storage/mini_allocator.h"
#include "platform/storage/sector_allocator.h"
#include "platform/storage/sector_device.h"

namespace tamsel::storage {

// What the objects open on one element share: the entry they stand for and whether the element
// has been destroyed under them.
struct OpenElement {
  explicit OpenElement(uint32_t id) : entry(id) {}
  virtual ~OpenElement() = default;
  uint32_t entry;
  bool reverted = false;
};

class CompoundFile {
 public:
  // Writes a new empty compound file over whatever the lock bytes held.
  static HRESULT Create(ILockBytes* bytes, std::shared_ptr<CompoundFile>* out);
  // Reads and checks the file the lock bytes hold (see StgOpenStorageOnILockBytes for the codes).
  static HRESULT Open(ILockBytes* bytes, bool writable, std::shared_ptr<CompoundFile>* out);
  ~CompoundFile();  // flushes what is left

  std::recursive_mutex& Mutex() { return mutex_; }
  bool Writable() const { return writable_; }
  SectorDevice& Device() { return device_; }
  SectorAllocator& Fat() { return fat_; }
  MiniAllocator& Mini() { return mini_; }
  Directory& Dir() { return dir_; }

  // At most one object (with its clones) is open on an element at a time.
  bool IsOpen(uint32_t entry) const { return open_.count(entry) != 0; }
  void AddOpen(OpenElement* element) { open_[element->entry] = element; }
  void RemoveOpen(OpenElement* element);

  // A new empty element named `name` in `storage`.
  HRESULT AddElement(uint32_t storage, const std::u16string& name, EntryType type, uint32_t* id);
  // Removes an element of `storage` and, for a storage, all it holds; objects open on any of
  // them are reverted.
  void DestroyElement(uint32_t storage, uint32_t id);

  // Writes the changed tables, directory sectors and header, and cuts free sectors off the end:
  // afterwards the lock bytes hold the complete file.
  HRESULT Flush();

 private:
  CompoundFile(ILockBytes* bytes, bool writable) : device_(bytes), writable_(writable) {}

  std::recursive_mutex mutex_;
  SectorDevice device_;
  bool writable_;
  bool ready_ = false;  // set once the file is created or loaded whole
  bool headerChanged_ = false;
  CompoundHeader header_;
  SectorAllocator fat_;
  MiniAllocator mini_;
  Directory dir_;
  std::unordered_map<uint32_t, OpenElement*> open_;
};

// Runs an interface method's body: out-of-memory becomes STG_E_INSUFFICIENTMEMORY and no
// exception leaves.
template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace tamsel::storage
