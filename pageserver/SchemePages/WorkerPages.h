// The pages built on a request's worker thread: the category page for a category of the cache,
// the object page for any other id, the XML summary for requests with "xml". The summary writers
// answer whether they wrote a page; the dispatch falls back as the request's kind asks.
#pragma once

#include <string>

#include "pageserver/SchemePages/PageRequest.h"
#include "pageserver/SchemePages/PageSetup.h"
#include "userarks/interfaces/UIArks.h"

// The summary writers (SummaryWriters.cpp). Each builds into the set-up's root and page text.
// The category page: false when it could not be written (the unknown-category page is served).
bool WriteCategorySummary(const PageRequest& request, ICacheEntry* category, PageSetup& setup);
// The object page: false when the id names no object with a file (the page stays empty).
bool WriteObjectSummary(const PageRequest& request, PageSetup& setup);
// The XML summary of a category: false when it could not be written (the page stays empty).
bool WriteXmlSummary(const PageRequest& request, ICacheEntry* category, PageSetup& setup);

// The page of a worker request. An XML request for an id that is no cached category gives the
// empty page; a category whose summary cannot be written gives the unknown-category page.
// Failures throw; the worker answers them with the error page.
std::string BuildWorkerPage(const PageRequest& request);

// The builder the worker threads run: BuildWorkerPage unless a test has put another in its place.
using WorkerPageBuilder = std::string (*)(const PageRequest& request);
WorkerPageBuilder CurrentWorkerPageBuilder();
void SetWorkerPageBuilder(WorkerPageBuilder builder);
