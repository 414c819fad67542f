// Helpers of the storage manager's tests: the manager created by CLSID, and element access on the
// storages it hands out.
#pragma once

#include <string>
#include <vector>

#include "platform/base/taskmem.h"
#include "platform/base/unicode.h"
#include "store/interfaces/StorageManager.h"
#include "store/testing/store_test_fixture.h"

namespace storetest {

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

  static HRESULT PutStream(IStorage* storage, const std::u16string& name, const std::string& data) {
    Ref<IStream> stream;
    HRESULT hr = storage->CreateStream(name.c_str(), kCreateMode, 0, 0, stream.Out());
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    return stream->Write(data.data(), static_cast<ULONG>(data.size()), &written);
  }

  static std::string GetStream(IStorage* storage, const std::u16string& name,
                               HRESULT* status = nullptr) {
    Ref<IStream> stream;
    HRESULT hr = storage->OpenStream(name.c_str(), nullptr, kOpenMode, 0, stream.Out());
    if (status) *status = hr;
    std::string data;
    if (FAILED(hr)) return data;
    char buffer[4096];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0)
      data.append(buffer, got);
    return data;
  }

  static std::vector<std::string> ElementNames(IStorage* storage) {
    std::vector<std::string> names;
    Ref<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, elements.Out()))) return names;
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK) {
      names.push_back(Utf16ToUtf8(stat.pwcsName));
      CoTaskMemFree(stat.pwcsName);
    }
    return names;
  }

  static CLSID ClassOf(IStorage* storage) {
    STATSTG stat{};
    storage->Stat(&stat, STATFLAG_NONAME);
    return stat.clsid;
  }
};

}  // namespace storetest
