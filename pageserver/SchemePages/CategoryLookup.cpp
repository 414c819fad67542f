#include "pageserver/SchemePages/CategoryLookup.h"

#include "client/PelServices.h"
#include "client/StockIds.h"

Face<ICacheEntry> CategoryLookup::GetCategoryById(const GUID& id) {
  if (!asked_) {
    asked_ = true;
    IUnknown* handler = PelServices().GetUICategories(ArkID_CategoryTree);
    if (handler) {
      if (FAILED(handler->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&tree_.p))))
        tree_.p = nullptr;
      handler->Release();
    }
  }
  Face<ICacheEntry> entry;
  if (tree_.p && FAILED(tree_->GetCacheEntry(id, &entry.p))) entry.p = nullptr;
  return entry;
}
