#include "store/Vault/StateManager.h"

#include <cstring>
#include <string_view>

#include "Common/ReportMacros.h"
#include "platform/storage/hglobal_streams.h"
#include "store/Vault/ObjectFiles.h"

namespace {

constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// A file that could not be read, reported as the framework reports a file exception.
class ObjectFileError : public CException {
 public:
  explicit ObjectFileError(std::string text) : text_(std::move(text)) {}
  BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const override {
    if (helpContext) *helpContext = 0;
    return CopyText(text_.c_str(), buffer, maxChars);
  }

 private:
  std::string text_;
};

// The bytes of a memory block, locked for the life of the view.
class BlockView {
 public:
  explicit BlockView(HGLOBAL block) : block_(block) {
    data_ = static_cast<const char*>(GlobalLock(block));
    size_ = data_ ? GlobalSize(block) : 0;
  }
  ~BlockView() {
    if (data_) GlobalUnlock(block_);
  }
  bool Valid() const { return data_ != nullptr; }
  std::string_view Bytes() const { return {data_, size_}; }

 private:
  HGLOBAL block_;
  const char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace

HRESULT StateManager::MakeLockBytes(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GHND, bytes.size());
  if (!block) return E_OUTOFMEMORY;
  if (!bytes.empty()) {
    void* data = GlobalLock(block);
    std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  HRESULT hr = CreateILockBytesOnHGlobal(block, TRUE, &lockBytes_.p);
  if (FAILED(hr)) {
    lockBytes_.p = nullptr;
    GlobalFree(block);
  }
  return hr;
}

void StateManager::Drop() {
  root_.Release();
  lockBytes_.Release();
}

HRESULT StateManager::Open() {
  if (root_.p) return S_OK;
  std::string bytes;
  std::string why;
  HRESULT hr = ObjectFiles::Read(path_, &bytes, &why);
  if (hr == STG_E_FILENOTFOUND) return hr;
  if (hr == E_FAIL) {
    REPORT_EXCEPTION(ObjectFileError("StateManager opening file " + path_ + ": " + why));
    return E_FAIL;
  }
  if (FAILED(hr)) return hr;

  hr = MakeLockBytes(bytes);
  if (FAILED(hr)) return hr;
  hr = StgOpenStorageOnILockBytes(lockBytes_.p, nullptr, kOpenMode, nullptr, 0, &root_.p);
  if (FAILED(hr)) {
    root_.p = nullptr;
    Drop();
    return hr;
  }
  saved_ = std::move(bytes);
  return hr;
}

HRESULT StateManager::Create() {
  if (root_.p) return S_OK;
  HRESULT hr = MakeLockBytes({});
  if (FAILED(hr)) return hr;
  hr = StgCreateDocfileOnILockBytes(lockBytes_.p, kCreateMode, 0, &root_.p);
  if (FAILED(hr)) {
    root_.p = nullptr;
    Drop();
  }
  // No saved copy: the first write-back always writes.
  saved_.reset();
  return hr;
}

HRESULT StateManager::Commit(DWORD flags) {
  if (root_.p) {
    HRESULT hr = root_->Commit(flags);
    if (FAILED(hr)) {
      REPORT_FAILURE("Unable to commit object back to file.");
      return hr;
    }
  }
  return WriteBack();
}

HRESULT StateManager::WriteBack() {
  if (!lockBytes_.p) return S_OK;
  HRESULT hr = root_.p ? root_->Commit(STGC_DEFAULT) : S_OK;
  HGLOBAL block = nullptr;
  if (SUCCEEDED(hr)) hr = GetHGlobalFromILockBytes(lockBytes_.p, &block);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    REPORT_FAILURE("Unable to commit object back to file.");
    return hr;
  }
  BlockView image(block);
  if (!image.Valid()) {
    REPORT_FAILURE("Unable to commit object back to file.");
    return E_FAIL;
  }
  if (saved_ && *saved_ == image.Bytes()) return S_OK;

  std::string why;
  hr = ObjectFiles::Write(path_, image.Bytes(), &why);
  if (FAILED(hr)) {
    if (hr == STG_E_ACCESSDENIED)
      REPORT_CAUGHT("StateManager HGlobalToFile AccessDenied for file: %s", path_.c_str());
    else
      REPORT_CAUGHT("StateManager HGlobalToFile Unknown for file: %s", path_.c_str());
    REPORT_FAILURE("Unable to commit object back to file.");
    return hr;
  }
  saved_ = std::string(image.Bytes());
  return S_OK;
}

HRESULT StateManager::Destroy() {
  if (root_.p) return STG_E_INUSE;
  saved_.reset();
  lockBytes_.Release();
  std::string why;
  if (!ObjectFiles::Remove(path_, &why)) {
    REPORT_FAILURE("StateManager::Destroy:  unable to delete file \"%s\" (returned \"%s\").",
                   path_.c_str(), why.c_str());
    return E_FAIL;
  }
  REPORT_TRACE("StateManager::Destroy:  just deleted the object file \"%s\".", path_.c_str());
  return S_OK;
}
