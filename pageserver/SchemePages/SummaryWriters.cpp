// The summary writers of the category, object and XML pages. Until they are written, a category
// gets the unknown-category page, and objects and XML requests the empty page.
#include "pageserver/SchemePages/WorkerPages.h"

bool WriteCategorySummary(const PageRequest&, ICacheEntry*, PageSetup&) { return false; }

bool WriteObjectSummary(const PageRequest&, PageSetup&) { return false; }

bool WriteXmlSummary(const PageRequest&, ICacheEntry*, PageSetup&) { return false; }
