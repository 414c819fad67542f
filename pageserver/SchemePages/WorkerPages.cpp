#include "pageserver/SchemePages/WorkerPages.h"

#include <atomic>

#include "pageserver/SchemePages/CategoryLookup.h"
#include "pageserver/SchemePages/SimplePages.h"

std::string BuildWorkerPage(const PageRequest& request) {
  PageSetup setup;
  CategoryLookup lookup;
  Face<ICacheEntry> category = lookup.GetCategoryById(request.id);
  if (request.xml) {
    if (category.p && !WriteXmlSummary(request, category.p, setup)) setup.pageText.clear();
  } else if (category.p) {
    if (!WriteCategorySummary(request, category.p, setup)) WriteUnknownCategoryPage(setup);
  } else if (!WriteObjectSummary(request, setup)) {
    setup.pageText.clear();
  }
  return setup.pageText;
}

namespace {
std::atomic<WorkerPageBuilder> builder{&BuildWorkerPage};
}  // namespace

WorkerPageBuilder CurrentWorkerPageBuilder() { return builder.load(); }

void SetWorkerPageBuilder(WorkerPageBuilder replacement) {
  builder = replacement ? replacement : &BuildWorkerPage;
}
