/*
 * Builds, loads, changes and saves the state that the objects open on one compound file share.
 * Create and Open set ready_ only once that state is complete, and Flush writes nothing before
 * then, so a half-loaded file that is dropped leaves the lock bytes alone. AddElement and
 * DestroyElement change the tables in memory; Flush brings tables, file size and header to the
 * lock bytes, in that order.
 */
#include "platform/storage/compound_file.h"

#include <vector>

#include "platform/storage/chain_overlap.h"

namespace tamsel::storage {

HRESULT CompoundFile::Create(ILockBytes* bytes, std::shared_ptr<CompoundFile>* out) {
  std::shared_ptr<CompoundFile> file(new CompoundFile(bytes, true));
  HRESULT hr = file->device_.SetSize(0);
  if (FAILED(hr)) return hr;
  file->fat_.InitEmpty();
  uint32_t directorySector;
  hr = file->fat_.Allocate(&directorySector);
  if (FAILED(hr)) return hr;
  file->dir_.InitEmpty(directorySector);
  file->mini_.InitEmpty();
  file->headerChanged_ = true;
  // Must come before Flush, which returns S_OK without writing while ready_ is false.
  file->ready_ = true;
  hr = file->Flush();
  if (FAILED(hr)) return hr;
  *out = std::move(file);
  return S_OK;
}

HRESULT CompoundFile::Open(ILockBytes* bytes, bool writable, std::shared_ptr<CompoundFile>* out) {
  std::shared_ptr<CompoundFile> file(new CompoundFile(bytes, writable));
  uint64_t size = 0;
  HRESULT hr = file->device_.Size(&size);
  if (FAILED(hr)) return hr;
  if (size < kHeaderSize) return STG_E_FILEALREADYEXISTS;
  uint8_t headerBytes[kHeaderSize];
  hr = file->device_.Read(0, headerBytes, kHeaderSize);
  if (FAILED(hr)) return hr;
  hr = CompoundHeader::Parse(headerBytes, &file->header_);
  if (FAILED(hr)) return hr;
  // Rounds a partial last sector up: 1300 bytes leave 788 after the header, and (788 + 511) / 512
  // gives 2 sectors.
  uint64_t fileSectors = (size - kHeaderSize + kSectorSize - 1) / kSectorSize;
  if (fileSectors > kMaxRegularSector) fileSectors = kMaxRegularSector;
  hr = file->fat_.Load(file->device_, file->header_, static_cast<uint32_t>(fileSectors));
  if (FAILED(hr)) return hr;
  hr = file->dir_.Load(file->device_, file->fat_, file->header_.firstDirectorySector);
  if (FAILED(hr)) return hr;
  const DirEntry& root = file->dir_[kRootEntry];
  hr = file->mini_.Load(file->device_, file->fat_, file->header_, root.start, root.size);
  if (FAILED(hr)) return hr;
  hr = CheckChainsDisjoint(file->fat_, file->mini_, file->dir_);
  if (FAILED(hr)) return hr;
  file->ready_ = true;
  *out = std::move(file);
  return S_OK;
}

CompoundFile::~CompoundFile() {
  try {
    Flush();
  } catch (...) {
  }
}

void CompoundFile::RemoveOpen(OpenElement* element) {
  auto it = open_.find(element->entry);
  if (it != open_.end() && it->second == element) open_.erase(it);
}

HRESULT CompoundFile::AddElement(uint32_t storage, const std::u16string& name, EntryType type,
                                 uint32_t* id) {
  HRESULT hr = dir_.Allocate(fat_, id);
  if (FAILED(hr)) return hr;
  DirEntry& e = dir_.Edit(*id);
  e.name = name;
  e.type = type;
  e.start = type == EntryType::kStream ? kEndOfChain : 0;
  dir_.Insert(storage, *id);
  return S_OK;
}

void CompoundFile::DestroyElement(uint32_t storage, uint32_t id) {
  dir_.Remove(storage, id);
  // A work list instead of recursion, so deep nesting costs no stack. Only the top element is
  // unlinked from its parent; an entry below it is released without that, after its own children
  // are on the list.
  std::vector<uint32_t> pending = {id};
  std::vector<uint32_t> children;
  while (!pending.empty()) {
    uint32_t at = pending.back();
    pending.pop_back();
    if (auto it = open_.find(at); it != open_.end()) {
      it->second->reverted = true;
      open_.erase(it);
    }
    const DirEntry& e = dir_[at];
    if (e.IsStream() && e.size > 0) {
      if (e.size < kMiniStreamCutoff)
        mini_.FreeChain(e.start);
      else
        fat_.FreeChain(e.start);
    } else if (e.IsStorage()) {
      dir_.Children(at, &children);
      pending.insert(pending.end(), children.begin(), children.end());
    }
    dir_.Release(at);
  }
}

HRESULT CompoundFile::Flush() {
  if (!writable_ || !ready_) return S_OK;
  if (!headerChanged_ && !fat_.Changed() && !mini_.Changed() && !dir_.Changed()) return S_OK;
  // Stays true if a step below fails, so the next Flush tries again even when the tables no longer
  // report changes.
  headerChanged_ = true;  // until the header is written
  const DirEntry& root = dir_[kRootEntry];
  // mini_ holds the current start and size of the mini stream; the root entry must have them
  // before dir_.Flush writes it.
  if (root.start != mini_.StreamStart() || root.size != mini_.StreamSize()) {
    DirEntry& edit = dir_.Edit(kRootEntry);
    edit.start = mini_.StreamStart();
    edit.size = static_cast<uint32_t>(mini_.StreamSize());
  }
  HRESULT hr = dir_.Flush(device_, &header_);
  if (SUCCEEDED(hr)) hr = mini_.Flush(device_, &header_);
  // Trimming comes before fat_.Flush so that the trimmed table is the one stored. With 3 sectors
  // left, wanted is (3 + 1) * 512 = 2048.
  uint64_t wanted = SectorOffset(fat_.TrimFreeTail());
  if (SUCCEEDED(hr)) hr = fat_.Flush(device_, &header_);
  if (FAILED(hr)) return hr;
  uint64_t size = 0;
  hr = device_.Size(&size);
  if (SUCCEEDED(hr) && size != wanted) hr = device_.SetSize(wanted);
  if (FAILED(hr)) return hr;
  uint8_t headerBytes[kHeaderSize];
  // Serialized last, since the three table flushes above receive header_ for writing.
  header_.Serialize(headerBytes);
  hr = device_.Write(0, headerBytes, kHeaderSize);
  if (FAILED(hr)) return hr;
  headerChanged_ = false;
  return device_.Flush();
}

}  // namespace tamsel::storage
