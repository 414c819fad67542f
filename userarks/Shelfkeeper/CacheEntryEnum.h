// CacheEntryEnum: walks an entry's parents or subcategories (ICacheEntryEnum) and answers each
// GUID with the cache's entry for it. The position is the last GUID yielded, so the walk stays
// valid when the set changes under it (a GUID removed behind or ahead of it is simply not there).
// Holds a reference on the entry and the cache's link, not the cache itself.
#pragma once

#include "platform/com/module/com_object.h"
#include "userarks/Shelfkeeper/CacheEntry.h"

class CacheEntryEnum final : public ComObject<ICacheEntryEnum> {
 public:
  // Walks `set`, which belongs to `entry`; no reference.
  CacheEntryEnum(CacheLinkPtr link, CacheEntry* entry, const IdBagSet* set)
      : link_(std::move(link)), entry_(entry), set_(set) {
    entry_->AddRef();
  }

  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  HRESULT GetNext(ICacheEntry** out) override;
  HRESULT HasMore() override;
  HRESULT HasObject(GUID id) override;
  HRESULT PeekAhead(ICacheEntry** out) override;
  HRESULT IsFinite() override { return S_FALSE; }

 private:
  ~CacheEntryEnum() override { entry_->Release(); }

  IdBagSet::const_iterator Position() const;
  HRESULT Answer(const GUID& id, ICacheEntry** out) const;

  CacheLinkPtr link_;
  CacheEntry* entry_;
  const IdBagSet* set_;
  bool started_ = false;
  GUID last_ = GUID_NULL;
};
