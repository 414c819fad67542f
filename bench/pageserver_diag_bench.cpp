// The page server's diagnostics page for maps of 10,000 entries, served through the protocol host
// (start to last byte, as tamsel-fetch and the web views ask for it), next to reading the same
// map's entries alone through the server's proxies (the part of the page that is not the page).
//
//   pageserver_diag_bench [rounds]
//
// Starts the database server of the build tree on a private home with a populated database.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/populated_server.h"
#include "client/StringToGuidMapFace.h"
#include "platform/base/taskmem.h"
#include "platform/web/protocol_request.h"
#include "store/interfaces/CoreKinds.h"

namespace {

constexpr int kEntries = 10000;

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Reads every name of the map with its ids; the number of ids read.
size_t ReadMap(IStringToGuidMap* map) {
  size_t ids = 0;
  INameEntryEnum* entries = nullptr;
  if (FAILED(map->EnumNames(&entries)) || !entries) return 0;
  while (entries->HasMore() == S_OK) {
    NameEntry entry{nullptr, nullptr};
    if (entries->GetNext(&entry) != S_OK) break;
    CoTaskMemFree(entry.name);
    GUID id;
    while (entry.ids && entry.ids->HasMore() == S_OK && SUCCEEDED(entry.ids->GetNext(&id))) ++ids;
    if (entry.ids) entry.ids->Release();
  }
  entries->Release();
  return ids;
}

int Fail(const char* what) {
  std::fprintf(stderr, "pageserver_diag_bench: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  bench::PopulatedServer server("pageserver_diag_bench");
  if (!server.ok()) return 1;
  StringToGuidMapFace map{guid(ArkID_UNCToObjMap)};
  if (!map.IsBound()) return Fail("no map of file paths");
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kEntries; ++i) {
    GUID id;
    CoCreateGuid(&id);
    map.Map()->Map(("/home/user/clips/folder " + std::to_string(i) + "/page.html").c_str(), id);
  }
  std::printf("mapping %d entries: %.0f ms\n", kEntries, MsSince(start));

  double pageMs = 0, readMs = 0;
  size_t bytes = 0, ids = 0;
  for (int r = 0; r < rounds; ++r) {
    start = std::chrono::steady_clock::now();
    ProtocolResult page = FetchProtocolUrl("tamsel:navigate?diag", RequestInitiator::Program());
    pageMs += MsSince(start);
    if (page.status != S_OK) return Fail("the diagnostics page failed");
    bytes = page.bytes.size();
    start = std::chrono::steady_clock::now();
    ids = ReadMap(map.Map());
    readMs += MsSince(start);
  }
  std::printf("diagnostics page (%zu bytes) through the host: %.1f ms\n", bytes, pageMs / rounds);
  std::printf("reading the map's %zu ids alone: %.1f ms\n", ids, readMs / rounds);
  std::printf("ratio page / reading: %.2f\n", pageMs / readMs);
  return 0;
}
