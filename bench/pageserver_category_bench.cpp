// The page server's category page for categories of 10, 100, 1,000 and 10,000 items, served
// through the protocol host (start to last byte, as tamsel-fetch and the web views ask for it),
// next to its two halves: reading what the page shows (the calls to the server) and writing the
// same page from that record, in memory. Half the items are files, half link-only webs; every
// tenth is also in a second category. The items are made by the server in batches, as an import
// makes them; the time per item is set beside `cp -r` of a tree of as many small files as the
// largest category holds, per file, in the same run. The goals are printed beside their figures.
//
//   pageserver_category_bench [rounds [largest size]]
//
// Starts the database server of the build tree on a private home with a populated database, the
// stock user tree and its category cache.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_items.h"
#include "bench/copy_peer.h"
#include "bench/populated_server.h"
#include "client/PelItemFace.h"
#include "client/StockIds.h"
#include "envelopes/interfaces/Envelopes.h"
#include "pageserver/SchemePages/CategorySummaryWeb.h"
#include "platform/web/protocol_request.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"

namespace {

constexpr int kSizes[] = {10, 100, 1000, 10000};
// The goals: a page through the host under these times, at 1,000 and at 10,000 items; making an
// item within this many times cp -r's time per file, from 1,000 items on.
constexpr double kPageGoalMs1000 = 50;
constexpr double kPageGoalMs10000 = 400;
constexpr double kMakingGoalRatio = 5;

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

int Fail(const char* what) {
  std::fprintf(stderr, "pageserver_category_bench: %s\n", what);
  return 1;
}

// Until the cache lists the category's objects.
bool WaitForCache(CategoryLookup& lookup, const GUID& category, LONG count) {
  for (int tries = 0; tries < 6000; ++tries) {
    Face<ICacheEntry> entry = lookup.GetCategoryById(category);
    Face<IGuidList> list;
    LONG n = 0;
    if (entry.p && SUCCEEDED(entry->ListObjects(&list.p)) && list.p) list->GetLength(&n);
    if (n == count) return true;
    Sleep(10);
  }
  return false;
}

struct SizeFigures {
  int items;
  double hostMs;
  double makingUs;  // per item
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int largest = argc > 2 ? std::atoi(argv[2]) : kSizes[std::size(kSizes) - 1];
  bench::PopulatedServer server("pageserver_category_bench");
  if (!server.ok()) return 1;
  PelServices& services = server.services;
  // The peer: cp -r of as many small files as the largest category holds.
  const int copied = std::max(largest, 1000);
  const std::string tree = std::string(std::getenv("TAMSEL_HOME")) + "/tree";
  if (!bench::MakeSmallFileTree(tree, copied)) return Fail("cannot make the tree to copy");
  const double copySeconds = bench::CopySeconds(tree, tree + " copy");
  if (copySeconds <= 0) return Fail("cp -r failed");
  const double copyUsPerFile = copySeconds * 1e6 / copied;
  std::vector<SizeFigures> figures;
  {
    if (!bench::StartCategoryCache(services, "pageserver_category_bench")) return 1;

    Interface<ICategory> second = services.CreateCategory(GUID_NULL, ArkID_CategoryTree, "Also");
    GUID secondId = GUID_NULL;
    if (second.IsEmpty() || FAILED(second.p->GetID(&secondId))) return Fail("no second category");
    CategoryLookup lookup;
    int nextItem = 0;
    std::printf("%8s %12s %14s %12s %12s %10s %13s %7s\n", "items", "page bytes", "through host",
                "reading", "writing", "per item", "making/item", "ratio");
    for (int size : kSizes) {
      if (size > largest) break;
      Interface<ICategory> category = services.CreateCategory(
          GUID_NULL, ArkID_CategoryTree, ("Category of " + std::to_string(size)).c_str());
      GUID id = GUID_NULL;
      if (category.IsEmpty() || FAILED(category.p->GetID(&id))) return Fail("no category");
      auto start = std::chrono::steady_clock::now();
      // Each category's items are new ones (their paths and URLs numbered on from the last).
      if (!bench::NewItems(services, nextItem, size, true, id, secondId))
        return Fail("the items cannot be made");
      const double makingUs = MsSince(start) * 1000 / size;
      nextItem += size;
      if (!WaitForCache(lookup, id, size)) return Fail("the cache does not list the items");

      const std::string url = "tamsel:navigate?id=" + GuidToString(id);
      const int times = size >= 10000 ? 1 : rounds;
      double hostMs = 0, readMs = 0, writeMs = 0;
      size_t bytes = 0;
      for (int r = 0; r < times; ++r) {
        start = std::chrono::steady_clock::now();
        ProtocolOptions options;
        options.timeLimitMs = 900000;  // the largest page takes longer than a view waits
        ProtocolResult page = FetchProtocolUrl(url, RequestInitiator::Program(), options);
        hostMs += MsSince(start);
        if (page.status != S_OK) return Fail("the category page failed");
        bytes = page.bytes.size();

        PageRequest request;
        request.id = id;
        SummarySource source(lookup);
        Face<ICacheEntry> entry = source.GetCategoryById(id);
        start = std::chrono::steady_clock::now();
        const CategoryPageFacts facts = source.ReadCategoryPage(entry.p, true);
        readMs += MsSince(start);
        CategorySummaryWeb writer(request);
        start = std::chrono::steady_clock::now();
        writer.WritePage(facts);
        writeMs += MsSince(start);
        if (writer.setup.pageText.size() < 100) return Fail("no page was written");
      }
      std::printf("%8d %12zu %11.1f ms %9.1f ms %9.2f ms %7.3f ms %10.1f us %6.1fx\n", size,
                  bytes, hostMs / times, readMs / times, writeMs / times, hostMs / times / size,
                  makingUs, makingUs / copyUsPerFile);
      std::fflush(stdout);
      figures.push_back({size, hostMs / times, makingUs});
    }
  }
  std::printf("(making/item: the server's batches, and the items filed; ratio: to cp -r of %d "
              "small files, %.1f us per file)\n\ngoals:\n",
              copied, copyUsPerFile);
  for (const SizeFigures& f : figures) {
    const double goal = f.items == 1000 ? kPageGoalMs1000 : f.items == 10000 ? kPageGoalMs10000 : 0;
    if (goal > 0)
      std::printf("  page of %5d items through the host %9.1f ms     (goal < %.0f ms: %s)\n",
                  f.items, f.hostMs, goal, bench::GoalMark(f.hostMs < goal));
  }
  for (const SizeFigures& f : figures) {
    if (f.items < 1000) continue;
    const double ratio = f.makingUs / copyUsPerFile;
    std::printf("  making %5d items, to cp -r per file %8.1fx      (goal ≤ %.0fx: %s)\n", f.items,
                ratio, kMakingGoalRatio, bench::GoalMark(ratio <= kMakingGoalRatio));
  }
  return 0;
}
