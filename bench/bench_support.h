// What the benchmark programs share: a private TAMSEL_HOME, libraries registered through their
// own entry points, the database record, random GUIDs, and the run in an apartment.
#pragma once

#include <benchmark/benchmark.h>
#include <ftw.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Common/PrimaryDB.h"
#include "platform/base/module.h"
#include "platform/com/com.h"

namespace bench {

// Milliseconds on the monotonic clock.
inline double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The median of the values (the mean of the middle two for an even count); 0 for none.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A new folder under /tmp that TAMSEL_HOME points at while the holder lives; removed with
// everything in it at the end. ok() is false when it could not be made.
class PrivateHome {
 public:
  PrivateHome() {
    char path[] = "/tmp/tamsel-bench-XXXXXX";
    if (!mkdtemp(path)) return;
    path_ = path;
    setenv("TAMSEL_HOME", path, 1);
  }
  ~PrivateHome() {
    if (!path_.empty()) nftw(path_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

 private:
  static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
  }
  std::string path_;
};

// Loads the library, calls its DllRegisterServer and frees it, as an installer does. On failure
// says "cannot register <path>" on standard error.
inline bool RegisterLibrary(const char* path) {
  HMODULE library = LoadLibrary(path);
  auto registerServer =
      library ? reinterpret_cast<DllRegisterServerFn>(GetProcAddress(library, "DllRegisterServer"))
              : nullptr;
  bool registered = registerServer && SUCCEEDED(registerServer());
  if (library) FreeLibrary(library);
  if (!registered) std::fprintf(stderr, "cannot register %s\n", path);
  return registered;
}

// The per-user database record naming folder, with the database's GUID text.
inline void WriteDatabaseRecord(const std::string& folder, const std::string& guid) {
  RegistryKey record = PrimaryDBKey(KEY_ALL_ACCESS);
  record.SetString("Path", folder);
  record.SetString("Desc", "The category database of the current user.");
  record.SetString("GUID", guid);
}

// A GUID made of two random 64-bit draws.
inline GUID GuidFromBits(uint64_t a, uint64_t b) {
  GUID id;
  id.Data1 = static_cast<uint32_t>(a);
  id.Data2 = static_cast<uint16_t>(a >> 32);
  id.Data3 = static_cast<uint16_t>(a >> 48);
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<uint8_t>(b >> (8 * i));
  return id;
}

// Runs the benchmarks the command line selects on this thread, in a single-threaded apartment.
inline void RunBenchmarksInApartment(int* argc, char** argv) {
  CoInitialize(nullptr);
  benchmark::Initialize(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CoUninitialize();
}

}  // namespace bench
