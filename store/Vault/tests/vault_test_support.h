// Helpers of the storage manager's tests: the manager created by CLSID, and element access on the
// storages it hands out.
#pragma once

#include <string>
#include <vector>

#include "store/interfaces/StorageManager.h"
#include "store/testing/store_test_fixture.h"
#include "testsupport/storage_elements.h"

namespace storetest {

using tamsel::testing::ElementNames;

// STGM_CREATE replaces an element that already has the name, so writing the same name twice leaves
// only the later data.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

class VaultTest : public StoreTest {
 protected:
  Ref<IStorageManager> CreateManager(HRESULT* result = nullptr) {
    Ref<IStorageManager> manager;
    HRESULT hr = CoCreateInstance(CLSID_StorageManager, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_OF(IStorageManager), reinterpret_cast<void**>(manager.Out()));
    if (result) *result = hr;
    return manager;
  }

  // The stream reference is dropped on return; under exclusive sharing, GetStream could not open
  // the same name while it was still held.
  static HRESULT PutStream(IStorage* storage, const std::u16string& name, const std::string& data) {
    Ref<IStream> stream;
    HRESULT hr = storage->CreateStream(name.c_str(), kCreateMode, 0, 0, stream.Out());
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    return stream->Write(data.data(), static_cast<ULONG>(data.size()), &written);
  }

  // A stream that cannot be opened and an empty one both give an empty string; pass status to tell
  // them apart.
  static std::string GetStream(IStorage* storage, const std::u16string& name,
                               HRESULT* status = nullptr) {
    Ref<IStream> stream;
    HRESULT hr = storage->OpenStream(name.c_str(), nullptr, kOpenMode, 0, stream.Out());
    if (status) *status = hr;
    std::string data;
    if (FAILED(hr)) return data;
    char buffer[4096];
    ULONG got = 0;
    // Read may answer S_OK or S_FALSE at the end, and both count as success, so a zero count ends
    // the loop: 5000 bytes arrive as 4096, 904, then 0.
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0)
      data.append(buffer, got);
    return data;
  }

  static CLSID ClassOf(IStorage* storage) {
    STATSTG stat{};
    // STATFLAG_NONAME keeps Stat from allocating the name, which the caller would otherwise have
    // to free.
    storage->Stat(&stat, STATFLAG_NONAME);
    return stat.clsid;
  }
};

}  // namespace storetest
