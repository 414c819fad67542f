// The pages built on a request's worker thread: the category page for a category of the cache,
// the XML summary of a category for requests with "xml", and for any other id the object page
// (or the page that says what the object is). An XML request for an id that is no cached
// category gives the empty page.
#pragma once

#include <string>

#include "pageserver/SchemePages/PageRequest.h"

// The page of a worker request. Failures throw; the worker answers them with the error page and
// a failure status.
std::string BuildWorkerPage(const PageRequest& request);

// The builder the worker threads run: BuildWorkerPage unless a test has put another in its place.
using WorkerPageBuilder = std::string (*)(const PageRequest& request);
WorkerPageBuilder CurrentWorkerPageBuilder();
void SetWorkerPageBuilder(WorkerPageBuilder builder);
