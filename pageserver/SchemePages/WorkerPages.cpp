/*
 * Chooses the kind of page for a request and returns its finished text. One SummarySource serves
 * both the lookup that makes the choice and the reading of the content, and the page's set-up
 * holds the text until it is moved out.
 */
#include "pageserver/SchemePages/WorkerPages.h"

#include <atomic>
#include <utility>

#include "pageserver/SchemePages/CategorySummaryWeb.h"
#include "pageserver/SchemePages/ObjectSummaryWeb.h"
#include "pageserver/SchemePages/SimplePages.h"
#include "pageserver/SchemePages/XmlSummary.h"

std::string BuildWorkerPage(const PageRequest& request) {
  CategoryLookup lookup;
  SummarySource source(lookup);
  Face<ICacheEntry> category = source.GetCategoryById(request.id);
  // Tested before the category, so an XML request never gets an HTML page.
  if (request.xml) {
    XmlSummary summary;
    summary.WriteXmlSummary(category.p, source);
    return std::move(summary.setup.pageText);
  }
  if (category.p) {
    CategorySummaryWeb page(request);
    if (!page.WriteCategorySummary(category.p, source)) WriteUnknownCategoryPage(page.setup);
    return std::move(page.setup.pageText);
  }
  ObjectSummaryWeb page(request);
  page.WriteObjectSummary(request.id, source);
  return std::move(page.setup.pageText);
}

namespace {
std::atomic<WorkerPageBuilder> builder{&BuildWorkerPage};
}  // namespace

WorkerPageBuilder CurrentWorkerPageBuilder() { return builder.load(); }

void SetWorkerPageBuilder(WorkerPageBuilder replacement) {
  // Null brings the default back, so the stored pointer stays callable.
  builder = replacement ? replacement : &BuildWorkerPage;
}
