// The enumerator of categories over a live list of category ids (a category's subcategories or
// parents): entries added while it is open are seen. Each category is found through the server
// object, which the enumerator holds.
#pragma once

#include <atomic>

#include "Common/COM/Face.h"
#include "curator/interfaces/Curator.h"

class CategoryEnum final : public ICategoryEnum {
 public:
  // No reference yet; list may be NULL (every call then answers 0x80008003).
  CategoryEnum(ICurator* curator, IGuidList* list) : curator_(curator), list_(list) {}

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetNext(ICategory** out) override;
  HRESULT HasMore() override;
  HRESULT HasObject(GUID id) override;
  HRESULT PeekAhead(ICategory** out) override;
  HRESULT IsFinite() override;

 private:
  ~CategoryEnum() = default;

  Face<ICurator> curator_;
  std::atomic<LONG> refs_{0};
  LONG index_ = 0;
  Face<IGuidList> list_;
};
