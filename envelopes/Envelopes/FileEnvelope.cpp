#include "envelopes/Envelopes/FileEnvelope.h"

#include "Common/COM/CoTaskString.h"
#include "Common/COM/Face.h"
#include "Common/ReportMacros.h"
#include "platform/base/taskmem.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"

namespace {

// The failure of a read or write, reported by the caller's catch.
struct FileNameFailure {};

}  // namespace

Face<IFilename> FileEnvelope::FileNameHandler() {
  // The handler's own interfaces delegate to the object it is aggregated in.
  Face<IFilename> handler;
  handler.p = static_cast<IFilename*>(
      GetHandler(static_cast<IFileEnvelope*>(this), ArkID_Filename, IID_OF(IFilename)));
  if (!handler.p) throw FileNameFailure();
  return handler;
}

HRESULT FileEnvelope::SetPath(const char* path) {
  if (!path) return E_INVALIDARG;
  try {
    EnsureLoaded();
    // Compared byte for byte: names that differ only in case are two files here.
    if (path_ != path) {
      path_ = path;
      dirty_ = true;
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT FileEnvelope::GetPath(char** path) {
  if (!path) return E_INVALIDARG;
  try {
    EnsureLoaded();
    *path = CoTaskStrDup(path_.c_str());
    return *path ? S_OK : E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

bool FileEnvelope::Load() {
  if (!EnsureBinding()) return false;
  try {
    CoTaskString stored;
    if (FAILED(FileNameHandler()->ReadPath(PropID_FilePath, &stored.taskMem)))
      throw FileNameFailure();
    stored.AdoptTaskMem();
    path_ = stored.text;
    dirty_ = false;
    loaded_ = true;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught During load attempt.");
  }
  return loaded_;
}

bool FileEnvelope::Store() {
  if (!EnsureBinding()) return false;
  try {
    std::string path = path_;
    if (FAILED(FileNameHandler()->WritePath(PropID_FilePath, path.data()))) throw FileNameFailure();
    dirty_ = false;
    loaded_ = true;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught During store attempt.");
  }
  return !dirty_;
}
