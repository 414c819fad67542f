// The fixture of the store's tests: a fresh TAMSEL_HOME with every report logged (none shown),
// message boxes recorded, the store libraries registered from their own entry points, a
// single-threaded apartment, and helpers for the database record and object files. The
// libraries are used only the way clients use them: created by CLSID through the runtime.
//
// A test target defines the paths of the libraries it registers: VAULT_LIBRARY_PATH,
// ATTRIBUTEHOST_LIBRARY_PATH, SAVEBROKER_LIBRARY_PATH.
#pragma once

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/PrimaryDB.h"
#include "Common/tests/report_fixture.h"
#include "platform/base/files.h"
#include "platform/base/guid.h"
#include "platform/base/unicode.h"
#include "platform/com/com.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/storage/storage.h"
#include "store/interfaces/PersistenceManager.h"
#include "store/interfaces/StorageManager.h"
#include "testsupport/component_library.h"
#include "testsupport/ref.h"

namespace storetest {

using tamsel::testing::Ref;

inline std::vector<std::string> StoreLibraries() {
  std::vector<std::string> paths;
#ifdef VAULT_LIBRARY_PATH
  paths.push_back(tamsel::testing::Canonical(VAULT_LIBRARY_PATH));
#endif
#ifdef ATTRIBUTEHOST_LIBRARY_PATH
  paths.push_back(tamsel::testing::Canonical(ATTRIBUTEHOST_LIBRARY_PATH));
#endif
#ifdef SAVEBROKER_LIBRARY_PATH
  paths.push_back(tamsel::testing::Canonical(SAVEBROKER_LIBRARY_PATH));
#endif
  return paths;
}

// A stream of a compound file given as its bytes, by its path of element names ("a/b");
// "<missing>" when it cannot be read.
inline std::string StoredStream(const std::string& file, const std::string& path) {
  constexpr DWORD kMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
  HGLOBAL block = GlobalAlloc(GHND, file.size());
  if (!file.empty()) std::memcpy(GlobalLock(block), file.data(), file.size());
  GlobalUnlock(block);
  Ref<ILockBytes> bytes;
  if (FAILED(CreateILockBytesOnHGlobal(block, TRUE, bytes.Out()))) return "<missing>";
  Ref<IStorage> storage;
  if (FAILED(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kMode, nullptr, 0, storage.Out())))
    return "<missing>";
  std::string rest = path;
  for (size_t slash; (slash = rest.find('/')) != std::string::npos;) {
    Ref<IStorage> inner;
    if (FAILED(storage->OpenStorage(Utf8ToUtf16(rest.substr(0, slash)).c_str(), nullptr, kMode,
                                    nullptr, 0, inner.Out())))
      return "<missing>";
    storage = std::move(inner);
    rest.erase(0, slash + 1);
  }
  Ref<IStream> stream;
  if (FAILED(storage->OpenStream(Utf8ToUtf16(rest).c_str(), nullptr, kMode, 0, stream.Out())))
    return "<missing>";
  std::string data;
  char buffer[4096];
  ULONG got = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) data.append(buffer, got);
  return data;
}

class StoreTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // Before any library is loaded: each reads the masks when it loads.
    Configure(0, kReportTrace | kReportLifetime | kReportFailure);
    for (const std::string& path : StoreLibraries())
      ASSERT_EQ(tamsel::testing::CallEntryPoint(path, "DllRegisterServer"), S_OK) << path;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    SetWriteFaultHook(nullptr);
    ReportTest::TearDown();
  }

  std::string Folder() const { return home() + "/database"; }
  std::string JournalPath() const { return Folder() + "/store.journal"; }

  // A commit point of the store, as the persistence manager takes it when it is registered (the
  // index lists of open sets included), else as the storage manager takes it.
  static HRESULT CommitStore() {
    Ref<IStorageCommit> commit;
    HRESULT hr = CoCreateInstance(CLSID_PersistenceManager, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_OF(IStorageCommit), reinterpret_cast<void**>(commit.Out()));
    if (FAILED(hr))
      hr = CoCreateInstance(CLSID_StorageManager, nullptr, CLSCTX_INPROC_SERVER,
                            IID_OF(IStorageCommit), reinterpret_cast<void**>(commit.Out()));
    return FAILED(hr) ? hr : commit->CommitStorages();
  }
  std::string ObjectPath(const GUID& id) const {
    return Folder() + "/" + GuidToString(id) + ".lin";
  }

  // The per-user database record naming Folder() (made when makeFolder).
  void MakeDatabase(bool makeFolder = true) {
    if (makeFolder) {
      ASSERT_TRUE(CreateDirectories(Folder()));
    }
    ASSERT_NO_THROW(WritePrimaryDBRecord(MakeGuid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"),
                                         "The category database of the current user.", Folder()));
  }

  // The message texts of the log lines.
  std::vector<std::string> LogMessages() const {
    std::vector<std::string> messages;
    for (const std::string& line : LogLines()) {
      std::vector<std::string> fields = Fields(line);
      if (fields.size() > 7) messages.push_back(fields[7]);
    }
    return messages;
  }
  int CountLogged(const std::string& part) const {
    int n = 0;
    for (const std::string& message : LogMessages())
      if (message.find(part) != std::string::npos) ++n;
    return n;
  }

  static std::string FileBytes(const std::string& path) { return ReadWholeFile(path).value_or(""); }

  static void PutFile(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
  }
  // The file's modification time in nanoseconds; 0 when it is missing.
  static long long ModifiedAt(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 0;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }
};

}  // namespace storetest
