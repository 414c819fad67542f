/*
 * Copies the children of one storage into another through the IStorage interface, and tells
 * whether an entry lies inside a storage. CopyStorageElements walks the child ids, passes stream
 * bytes through CopyStream and calls itself for storages. The first failure ends the copy, and
 * what was copied before it stays in dest. StorageHolds walks the directory with a stack of its
 * own instead of recursion.
 */
#include "platform/storage/storage_copy.h"

#include <algorithm>

#include "platform/storage/element_data.h"
#include "platform/storage/element_name.h"

namespace tamsel::storage {
namespace {

HRESULT CopyStream(CompoundFile& file, uint32_t id, IStream* out) {
  ElementData data(file, id);
  HRESULT hr = data.Load();
  // Bytes move in pieces of at most 64 KiB: a stream of 150000 goes as 65536, 65536 and 18928.
  std::vector<uint8_t> buffer(64 * 1024);
  for (uint64_t at = 0; SUCCEEDED(hr) && at < data.Size();) {
    uint32_t got = 0;
    hr = data.Read(at, buffer.data(), static_cast<uint32_t>(buffer.size()), &got);
    if (SUCCEEDED(hr)) hr = out->Write(buffer.data(), got, nullptr);
    at += got;
  }
  return hr;
}

}  // namespace

HRESULT CopyStorageElements(CompoundFile& file, uint32_t storage, IStorage* dest, bool skipStreams,
                            bool skipStorages, const std::vector<std::u16string>& excluded) {
  std::vector<uint32_t> children;
  // The ids are collected before the first call into dest, so the loop does not walk a tree that
  // those calls may change.
  file.Dir().Children(storage, &children);
  for (uint32_t id : children) {
    // Calls into dest may change the directory: take copies, not references.
    std::u16string name(file.Dir()[id].name);
    bool isStream = file.Dir()[id].IsStream();
    CLSID clsid = file.Dir()[id].clsid;
    if (std::any_of(excluded.begin(), excluded.end(),
                    [&](const auto& x) { return CompareElementNames(x, name) == 0; }))
      continue;
    HRESULT hr = S_OK;
    if (isStream && !skipStreams) {
      IStream* out = nullptr;
      hr = dest->CreateStream(name.c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                              &out);
      if (SUCCEEDED(hr)) {
        hr = CopyStream(file, id, out);
        out->Release();
      }
    } else if (!isStream && !skipStorages) {
      IStorage* sub = nullptr;
      // Opening is tried first so that a storage already in dest keeps its other elements;
      // creating with STGM_CREATE would replace it.
      hr = dest->OpenStorage(name.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                             0, &sub);
      if (FAILED(hr))
        hr = dest->CreateStorage(name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                 0, 0, &sub);
      if (SUCCEEDED(hr)) {
        hr = CopyStorageElements(file, id, sub, false, false, {});
        if (SUCCEEDED(hr)) hr = sub->SetClass(clsid);
        sub->Release();
      }
    }
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

bool StorageHolds(const Directory& dir, uint32_t storage, uint32_t id) {
  std::vector<uint32_t> pending = {storage};
  std::vector<uint32_t> children;
  while (!pending.empty()) {
    uint32_t at = pending.back();
    pending.pop_back();
    // Tested before the kind check, so a stream can match too; storage itself is the first id
    // tried.
    if (at == id) return true;
    if (!dir[at].IsStorage()) continue;
    dir.Children(at, &children);
    pending.insert(pending.end(), children.begin(), children.end());
  }
  return false;
}

}  // namespace tamsel::storage
