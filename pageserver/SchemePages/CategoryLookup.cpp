/*
 * Gets the UI-categories handler once and answers from the interfaces queried from it. Both flags
 * are set before the attempt, so a failure is kept as an empty face and not tried again.
 */
#include "pageserver/SchemePages/CategoryLookup.h"

#include "client/PelServices.h"
#include "client/StockIds.h"

void CategoryLookup::TakeHandler() {
  if (asked_) return;
  asked_ = true;
  IUnknown* handler = PelServices().GetUICategories(ArkID_CategoryTree);
  if (handler) {
    if (FAILED(handler->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&tree_.p))))
      tree_.p = nullptr;
    // tree_ holds its own reference from QueryInterface, so the handler's is given back.
    handler->Release();
  }
}

Face<IObjectSummaries> CategoryLookup::ObjectSummaries() {
  if (!summariesAsked_) {
    summariesAsked_ = true;
    TakeHandler();
    if (tree_.p && FAILED(tree_->QueryInterface(IID_OF(IObjectSummaries),
                                                reinterpret_cast<void**>(&summaries_.p))))
      summaries_.p = nullptr;
  }
  return summaries_;
}

Face<ICacheEntry> CategoryLookup::GetCategoryById(const GUID& id) {
  TakeHandler();
  Face<ICacheEntry> entry;
  if (tree_.p && FAILED(tree_->GetCacheEntry(id, &entry.p))) entry.p = nullptr;
  return entry;
}
