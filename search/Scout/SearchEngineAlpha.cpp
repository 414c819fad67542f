/*
 * Carries out one search on the worker thread. Run takes the result list from the job, attaches
 * the name tables the options need and walks the category tree depth first, while the matcher's
 * counts gather in hits_. WriteResults then copies the hits into the list, however the walk ended.
 * SearchThreadProc wraps this in a COM apartment and raises the done flag that the dialog polls,
 * so the list must be complete before the flag is set.
 */
#include "search/Scout/SearchEngineAlpha.h"

#include "Common/COM/guid.h"
#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "client/Stringer.h"
#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "search/Scout/ClippingText.h"
#include "store/interfaces/CoreKinds.h"

namespace {

// The first name the map lists for the object: one call for the list, one for its first entry.
std::string FirstMappedName(StringToGuidMapFace& map, const GUID& id) {
  StringEnumFace names = map.ListNames(id);
  char* first = nullptr;
  // The enumerator hands over a string that is freed here once it has been copied.
  if (names.IsEmpty() || names->GetNext(&first) != S_OK || !first) return {};
  std::string name = first;
  CoTaskMemFree(first);
  return name;
}

}  // namespace

SearchEngineAlpha::SearchEngineAlpha(SearchJob* job)
    : job_(job), matcher_(job->words, &job->stop) {}

int SearchEngineAlpha::Run() {
  results_ = job_->TakeResultList();
  if (results_.IsEmpty()) return -1;
  try {
    if (job_->namesAndDescriptions) names_.Attach(guid(ArkID_NamedObjects));
    if (job_->content) {
      clippings_.Attach(guid(ArkID_ClippingTable));
      files_.Attach(guid(ArkID_UNCToObjMap));
    }
    // A failed query leaves a null pointer, and later code chooses by it: without categories_
    // there is no walk, without summaries_ CategoryObjects uses the entry's own list.
    if (IUnknown* handler = PelServices().GetUICategories(ArkID_CategoryTree)) {
      if (FAILED(
              handler->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&categories_.p))))
        categories_.p = nullptr;
      if (FAILED(handler->QueryInterface(IID_OF(IObjectSummaries),
                                         reinterpret_cast<void**>(&summaries_.p))))
        summaries_.p = nullptr;
      handler->Release();
    }
    Face<ICacheEntry> root;
    if (categories_.p && SUCCEEDED(categories_->GetRootEntry(&root.p)) && root.p)
      Walk(root.p);
    else
      root.p = nullptr;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Running the search engine loop.");
  }
  // This stands after the catch so that an exception in the walk still delivers the hits gathered
  // before it.
  WriteResults();
  return 0;
}

void SearchEngineAlpha::WriteResults() {
  try {
    results_->Clear();
    for (const std::shared_ptr<SearchHit>& hit : hits_.Hits()) results_->AddTail(hit->id);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Building result list.");
  }
}

void SearchEngineAlpha::Walk(ICacheEntry* node) {
  GUID id = GUID_NULL;
  // The excluded category is the dialog's own temporary one, so earlier results are not searched
  // through it. Its subcategories are not entered from here either.
  if (FAILED(node->GetID(&id)) || id == job_->excluded) return;
  // With C below both A and B, the second arrival finds C in the set and returns, which also ends
  // any cycle in the tree.
  if (!visited_.insert(id).second) return;  // every category once
  ExamineCategory(node, id);
  if (node->HasObjects() == S_OK) ExamineObjects(node, id);
  Face<ICacheEntryEnum> subcategories;
  if (FAILED(node->ListSubcats(&subcategories.p)) || !subcategories.p) return;
  while (!Stopped() && subcategories->HasMore() == S_OK) {
    Face<ICacheEntry> child;
    const HRESULT hr = subcategories->GetNext(&child.p);
    // Only the end code breaks the loop; a child that fails otherwise is skipped and its siblings
    // are still visited.
    if (hr == PEL_E_ENDOFENUM) break;
    if (SUCCEEDED(hr) && child.p)
      Walk(child.p);
    else
      child.p = nullptr;
  }
}

void SearchEngineAlpha::ExamineCategory(ICacheEntry* node, const GUID& id) {
  std::shared_ptr<SearchHit> hit = hits_.Find(id);
  if (job_->categoryNames) {
    char* name = nullptr;
    if (SUCCEEDED(node->GetName(&name)) && name) hit->count += matcher_.CountHits(name);
    // This is outside the test because CoTaskMemFree accepts null.
    CoTaskMemFree(name);
  }
  if (job_->namesAndDescriptions) hit->count += matcher_.CountHits(Description(id));
  hits_.Record(hit);
}

std::vector<GUID> SearchEngineAlpha::CategoryObjects(ICacheEntry* node, const GUID& id) {
  std::vector<GUID> objects;
  GuidArray listed{0, nullptr};
  // A successful summary call is final even when it lists nothing; only a failed or unavailable
  // one leads to the slower walk below.
  if (summaries_.p && SUCCEEDED(summaries_->ListCategoryObjects(id, &listed))) {
    if (listed.Guids && listed.size > 0) objects.assign(listed.Guids, listed.Guids + listed.size);
    CoTaskMemFree(listed.Guids);
    return objects;
  }
  Face<IGuidList> list;
  Face<IObjectEnum> walk;
  if (FAILED(node->ListObjects(&list.p)) || !list.p || FAILED(list->ListGuids(&walk.p)) || !walk.p)
    return objects;
  while (!Stopped() && walk->HasMore() == S_OK) {
    GUID object = GUID_NULL;
    if (walk->GetNext(&object) != S_OK) break;
    objects.push_back(object);
  }
  return objects;
}

void SearchEngineAlpha::ExamineObjects(ICacheEntry* node, const GUID& id) {
  for (const GUID& object : CategoryObjects(node, id)) {
    // A stop takes effect between objects, so those already examined keep their hits.
    if (Stopped()) break;
    ExamineObject(object);
  }
}

void SearchEngineAlpha::ExamineObject(const GUID& id) {
  std::shared_ptr<SearchHit> hit = hits_.Find(id);
  if (job_->namesAndDescriptions) {
    hit->count += matcher_.CountHits(FirstMappedName(names_, id));
    hit->count += matcher_.CountHits(Description(id));
  }
  if (job_->content) hit->count += matcher_.CountHits(Content(id));
  hits_.Record(hit);
}

std::string SearchEngineAlpha::Description(const GUID& id) {
  return Stringer(id).Read(PropID_Description);
}

std::string SearchEngineAlpha::Content(const GUID& id) {
  // The clipping table only decides whether the object is a clipping; its file comes from the
  // other table. Both are attached only when the job asks for content.
  if (!clippings_.IsBound() || !files_.IsBound() || clippings_.ListNames(id).IsEmpty()) return {};
  std::optional<std::string> html = ReadClippingFile(FirstMappedName(files_, id));
  if (!html) return {};
  // The callback lets a stop reach into the text extraction of a long clipping.
  return ClippingPlainText(*html, [this] { return Stopped(); });
}

int SearchThreadProc(const std::shared_ptr<SearchJob>& job) {
  if (!job) return -1;
  int result = -1;
  if (SUCCEEDED(CoInitialize(nullptr))) {
    {
      // The inner block destroys the engine, and with it the interface pointers it holds, before
      // CoUninitialize closes the apartment.
      SearchEngineAlpha engine(job.get());
      result = engine.Run();
      job->done = 1;
    }
    CoUninitialize();
  } else {
    // Without this the dialog would go on polling for a search that never began.
    job->done = 1;
  }
  return result;
}
