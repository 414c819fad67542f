// The search engine's content search over 10,000 stored web clippings (each a page of about 3 KB
// with a script, a style sheet and paragraphs of words), next to `grep -c -i -w` of the same words
// over the same files, in one run: both times and their ratio. Then a search stopped a moment
// after its start: the time from the stop to the engine's done flag.
//
//   search_bench [clippings]
//
// Starts the database server of the build tree on a private home with a populated database, the
// stock user tree and its category cache; the search runs on its worker thread and fills a list of
// this thread's apartment, as the search dialog's does.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "bench/populated_server.h"
#include "client/StockIds.h"
#include "client/StringToGuidMapFace.h"
#include "platform/web/apartment_wait.h"
#include "search/Scout/SearchEngineAlpha.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/PelItem.h"
#include "userarks/interfaces/UIArks.h"

namespace {

const char* const kWords[] = {"apple",  "pear",    "plum",   "cherry", "garden",  "winter",
                              "summer", "orchard", "basket", "cider",  "blossom", "harvest"};
constexpr char kSearched[] = "quince medlar";

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

int Fail(const char* what) {
  std::fprintf(stderr, "search_bench: %s\n", what);
  return 1;
}

// A clipping's page: a script and a style that name the searched words (never counted), then
// paragraphs of words, every seventh page with the searched words in its text.
std::string Page(int n) {
  std::string page = "<html><head><title>Page " + std::to_string(n) +
                     "</title><script>var quince = 1; function medlar() {}</script>"
                     "<style>.quince { color: red }</style></head><body>\n";
  unsigned seed = static_cast<unsigned>(n) * 2654435761u;
  for (int p = 0; p < 12; ++p) {
    page += "<p class=\"text\">";
    for (int w = 0; w < 30; ++w) {
      seed = seed * 1103515245u + 12345u;
      page += kWords[(seed >> 16) % std::size(kWords)];
      page += (w % 9 == 8) ? ", " : " ";
    }
    if (n % 7 == 0 && p == 5) page += "a Quince and a medlar (quince).";
    page += "</p>\n";
  }
  return page + "</body></html>\n";
}

// One content search; its time, and the time from a stop (raised after stopAfterMs when given)
// to the done flag.
struct SearchTimes {
  double totalMs = 0;
  double stopToDoneMs = -1;
  LONG results = 0;
};

SearchTimes RunSearch(int stopAfterMs) {
  auto job = std::make_shared<SearchJob>();
  job->Reset();
  job->namesAndDescriptions = 0;
  job->categoryNames = 0;
  job->content = 1;
  job->words = MakeSearchWords(kSearched);
  Face<IGuidList> list;
  list.p = PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
  SearchTimes times;
  if (!list.p || FAILED(job->MarshalResultList(list.p))) return times;
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([job] { SearchThreadProc(job); });
  if (stopAfterMs >= 0) {
    WaitInApartment([&] { return job->done != 0; }, static_cast<DWORD>(stopAfterMs));
    const auto stop = std::chrono::steady_clock::now();
    job->stop = 1;
    WaitInApartment([&] { return job->done != 0; }, 600000);
    times.stopToDoneMs = MsSince(stop);
  } else {
    WaitInApartment([&] { return job->done != 0; }, 3600000);
  }
  times.totalMs = MsSince(start);
  worker.join();
  list->GetLength(&times.results);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  const int clippings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  bench::PopulatedServer server("search_bench");
  if (!server.ok()) return 1;
  PelServices& services = server.services;
  if (!bench::StartCategoryCache(services, "search_bench")) return 1;
  Interface<ICategory> category =
      services.CreateCategory(GUID_NULL, ArkID_CategoryTree, "Clippings");
  GUID categoryId = GUID_NULL;
  if (category.IsEmpty() || FAILED(category.p->GetID(&categoryId))) return Fail("no category");

  // The clippings: their files in one folder, their objects filed in the category and mapped as
  // the envelopes map web clippings.
  const std::string folder = std::string(getenv("TAMSEL_HOME")) + "/clippings";
  mkdir(folder.c_str(), 0700);
  std::fprintf(stderr, "making %d clippings...\n", clippings);
  auto start = std::chrono::steady_clock::now();
  {
    StringToGuidMapFace clipTable{guid(ArkID_ClippingTable)};
    StringToGuidMapFace files{guid(ArkID_UNCToObjMap)};
    if (!clipTable.IsBound() || !files.IsBound()) return Fail("no clipping maps");
    Face<IPelItem> maker;
    maker.p = PelServices::CoCreateA<IPelItem>(CLSID_PelItem);
    if (!maker.p) return Fail("no PelItem");
    for (int n = 0; n < clippings; ++n) {
      const std::string path = folder + "/clip" + std::to_string(n) + ".html";
      std::ofstream(path) << Page(n);
      GUID id = GUID_NULL;
      Face<IPelItem> item;
      item.p = PelServices::CoCreateA<IPelItem>(CLSID_PelItem);
      if (!item.p || FAILED(item->CreateInCategory(categoryId, &id))) return Fail("no object");
      if (FAILED(clipTable.Map()->Map("isClipping", id)) ||
          FAILED(files.Map()->Map(path.c_str(), id)))
        return Fail("a clipping cannot be mapped");
    }
    if (FAILED(clipTable.Commit()) || FAILED(files.Commit())) return Fail("maps not saved");
  }
  {
    Face<IUIArks> tree;
    IUnknown* handler = services.GetUICategories(ArkID_CategoryTree);
    if (!handler ||
        FAILED(handler->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&tree.p))))
      return Fail("no category cache");
    handler->Release();
    LONG listed = 0;
    for (int tries = 0; tries < 6000 && listed < clippings; ++tries) {
      Face<ICacheEntry> entry;
      Face<IGuidList> objects;
      if (SUCCEEDED(tree->GetCacheEntry(categoryId, &entry.p)) && entry.p &&
          SUCCEEDED(entry->ListObjects(&objects.p)) && objects.p)
        objects->GetLength(&listed);
      else
        entry.p = nullptr;
      if (listed < clippings) Sleep(10);
    }
    if (listed < clippings) return Fail("the cache does not list the clippings");
  }
  std::fprintf(stderr, "made in %.0f ms\n", MsSince(start));

  const SearchTimes search = RunSearch(-1);
  if (search.results == 0) return Fail("the search found nothing");
  std::string grep = "grep -c -i -w -r";
  for (const std::string& word : MakeSearchWords(kSearched)) grep += " -e " + word;
  grep += " '" + folder + "' > /dev/null";
  start = std::chrono::steady_clock::now();
  if (std::system(grep.c_str()) != 0) return Fail("grep failed");
  const double grepMs = MsSince(start);
  const SearchTimes stopped = RunSearch(static_cast<int>(search.totalMs / 4));

  std::printf("%-52s %10s %8s\n", "", "ms", "hits");
  std::printf("%-52s %10.1f %8d\n", "content search (engine, worker thread)", search.totalMs,
              static_cast<int>(search.results));
  std::printf("%-52s %10.1f\n", "grep -c -i -w -r of the same words", grepMs);
  std::printf("the search takes %.1fx grep's time over %d clippings\n", search.totalMs / grepMs,
              clippings);
  std::printf("stopped at %.0f ms: done %.1f ms after the stop (%d hits so far)\n",
              stopped.totalMs - stopped.stopToDoneMs, stopped.stopToDoneMs,
              static_cast<int>(stopped.results));
  return 0;
}
