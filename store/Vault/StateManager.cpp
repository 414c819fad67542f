/*
 * Holds a compound file in a global memory block and hands out its bytes for storing. Open fills
 * the block from the file and Create starts with an empty one; both go through MakeLockBytes and
 * set root_. Flush commits the storage into the block and returns a view of it, which Changed
 * compares with saved_. No method here writes the file: RootWrapper does, and reports the result
 * through SetSaved.
 */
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

}  // namespace

HRESULT StateManager::MakeLockBytes(const std::string& bytes) {
  // Zeroed only when there is nothing to copy in.
  HGLOBAL block = GlobalAlloc(bytes.empty() ? GHND : GMEM_MOVEABLE, bytes.size());
  if (!block) return E_OUTOFMEMORY;
  if (!bytes.empty()) {
    void* data = GlobalLock(block);
    std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  // TRUE makes the lock bytes free the block on their last release; when the call fails nobody
  // owns it, so it is freed here.
  HRESULT hr = CreateILockBytesOnHGlobal(block, TRUE, &lockBytes_.p);
  if (FAILED(hr)) {
    lockBytes_.p = nullptr;
    GlobalFree(block);
  }
  return hr;
}

void StateManager::Drop() {
  // The storage works on the lock bytes, so it is released first.
  root_.Release();
  lockBytes_.Release();
}

HRESULT StateManager::Open(int folderFd) {
  if (root_.p) return S_OK;
  std::string bytes;
  std::string why;
  const size_t slash = path_.find_last_of('/');
  // With a folder handle only the last part of the path is used: "/db/x.lin" is opened as "x.lin"
  // in that folder.
  HRESULT hr = folderFd >= 0 && slash != std::string::npos
                   ? ObjectFiles::ReadAt(folderFd, path_.c_str() + slash + 1, &bytes, &why)
                   : ObjectFiles::Read(path_, &bytes, &why);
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
  // Set only once the storage has opened, so saved_ never holds bytes that are no usable image.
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
  // With no saved bytes, Changed answers true and a commit point stores the image whole.
  saved_.reset();
  return hr;
}

HRESULT StateManager::Flush(std::string_view* bytes) {
  *bytes = {};
  if (!lockBytes_.p) return S_OK;
  // Without this commit, changes the storage still buffers would be missing from the block.
  HRESULT hr = root_.p ? root_->Commit(STGC_DEFAULT) : S_OK;
  HGLOBAL block = nullptr;
  if (SUCCEEDED(hr)) hr = GetHGlobalFromILockBytes(lockBytes_.p, &block);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    REPORT_FAILURE("Unable to commit object back to file.");
    return hr;
  }
  // The bytes stay where they are until the block is resized, which only a change of the image
  // does.
  const char* data = static_cast<const char*>(GlobalLock(block));
  if (!data) {
    REPORT_FAILURE("Unable to commit object back to file.");
    return E_FAIL;
  }
  *bytes = std::string_view(data, GlobalSize(block));
  GlobalUnlock(block);
  return S_OK;
}

bool StateManager::Changed() {
  std::string_view bytes;
  if (FAILED(Flush(&bytes))) return true;
  // A full comparison of the bytes, so an edit that was undone to the same bytes counts as no
  // change.
  return !saved_ || *saved_ != bytes;
}
