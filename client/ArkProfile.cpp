#include "client/ArkProfile.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "Common/ReportMacros.h"
#include "Common/StateStream.h"
#include "client/PelServices.h"
#include "platform/base/files.h"
#include "platform/com/com.h"
#include "platform/storage/hglobal_streams.h"

namespace {

constexpr DWORD kProfileVersion = 1;
constexpr char kLoadCaught[] = "An undescribed exception was caught Loading Category Profile.";
constexpr char kStoreCaught[] = "An undescribed exception was caught Storing Category Profile.";

struct StreamHolder {
  ~StreamHolder() {
    if (p) p->Release();
  }
  IStream* p = nullptr;
};

// The file a save writes: the file a link names (so the link stays), else the path itself.
std::string SaveTarget(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

// The permissions a saved file keeps: an existing file's own, a new file's the usual ones (the
// process's file-creation mask applies).
unsigned SaveMode(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
  return 0666;
}

}  // namespace

ArkProfile::ArkProfile(const GUID& category) {
  Reset();
  if (!bindings.IsEmpty()) {
    const HRESULT hr = bindings.p->AddHead(category);
    if (FAILED(hr)) REPORT_HRESULT(hr);
  }
  loaded = true;
  dirty = true;
}

ArkProfile::ArkProfile(const std::string& filePath) {
  Reset();
  path = filePath;
  ReadFile();
}

ArkProfile::~ArkProfile() = default;

void ArkProfile::Reset() {
  // The runtime is initialised on the thread for the list's creation; an extra initialisation
  // (the thread had one) is undone at once.
  if (CoInitialize(nullptr) == S_FALSE) CoUninitialize();
  targetFlags = kTargetWebBrowser;
  reserved = 0;
  dropFlags = 0;
  path.clear();
  bindings.Release();
  bindings.p = PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
  dirty = false;
  loaded = true;
}

void ArkProfile::ReadFile() {
  // Only a regular file is opened (a FIFO or a device would hold the reader up), and at most
  // one byte more than a profile may have.
  bool whole = false;
  const std::optional<std::string> bytes = ReadRegularFile(path, kReadLimit, &whole);
  if (!bytes || bytes->empty() || !whole || bytes->size() >= kReadLimit) return;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes->size());
  if (!block) return;
  if (void* data = GlobalLock(block)) {
    std::memcpy(data, bytes->data(), bytes->size());
    GlobalUnlock(block);
  }
  StreamHolder stream;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream.p)) || !stream.p) {
    GlobalFree(block);
    return;
  }
  Load(stream.p);
}

void ArkProfile::Load(IStream* stream) {
  try {
    StateStream in(stream);
    const ULONG start = in.Tell();
    if (in.SeekToEnd() == start) return;
    in.Seek(start);
    DWORD header[4] = {kProfileVersion, targetFlags, reserved, dropFlags};
    const ULONG read = in.ReadAvailable(header, sizeof header);
    // Words the stream ends inside of keep their defaults.
    if (read >= 8) targetFlags = header[1];
    if (read >= 12) reserved = header[2];
    if (read >= 16) dropFlags = header[3];
    Interface<IGuidHandler> reader = PelServices::CreateGuidHandler();
    const HRESULT hr = reader->ListFromStream(stream, bindings.p);
    if (FAILED(hr)) REPORT_HRESULT(hr);
    loaded = true;
  } catch (...) {
    REPORT_CAUGHT(kLoadCaught);
  }
}

bool ArkProfile::Store(IStream* stream) {
  try {
    StateStream out(stream);
    const DWORD header[] = {kProfileVersion, targetFlags, reserved, dropFlags};
    for (DWORD word : header) out.Write(&word, sizeof word);
    Interface<IGuidHandler> writer = PelServices::CreateGuidHandler();
    const HRESULT hr = writer->ListToStream(stream, bindings.p);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return false;
    }
    return true;
  } catch (...) {
    REPORT_CAUGHT(kStoreCaught);
  }
  return false;
}

bool ArkProfile::SaveTo(const std::string& filePath) {
  try {
    StreamHolder stream;
    const HRESULT made = CreateStreamOnHGlobal(nullptr, TRUE, &stream.p);
    if (FAILED(made) || !stream.p) {
      REPORT_HRESULT(made);
      return false;
    }
    if (!Store(stream.p)) return false;
    HGLOBAL block = nullptr;
    if (FAILED(GetHGlobalFromStream(stream.p, &block))) return false;
    StateStream sized(stream.p);
    const ULONG length = sized.Tell();
    std::string bytes;
    if (const void* data = GlobalLock(block)) {
      bytes.assign(static_cast<const char*>(data), length);
      GlobalUnlock(block);
    }
    if (bytes.size() != length) return false;
    const std::string target = SaveTarget(filePath);
    if (!WriteFileAtomically(target, bytes, SaveMode(target))) {
      REPORT_FAILURE("ArkProfile::SaveTo: cannot write \"%s\".", target.c_str());
      return false;
    }
    return true;
  } catch (...) {
    REPORT_CAUGHT(kStoreCaught);
  }
  return false;
}

bool ArkProfile::Save() { return !path.empty() && SaveTo(path); }

Interface<IGuidList> ArkProfile::GetBindings() { return bindings; }
