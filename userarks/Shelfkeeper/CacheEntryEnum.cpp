/*
 * Steps through a GUID set by remembering the last GUID instead of an iterator, and looks each one
 * up in the cache through the link. GetNext moves the position; PeekAhead gives the same answer
 * without moving it.
 */
#include "userarks/Shelfkeeper/CacheEntryEnum.h"

#include "userarks/Shelfkeeper/ArkCache.h"

HRESULT CacheEntryEnum::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  return ComObject::QueryInterface(iid, ppv);
}

IdBagSet::const_iterator CacheEntryEnum::Position() const {
  return started_ ? set_->After(last_) : set_->begin();
}

HRESULT CacheEntryEnum::Answer(const GUID& id, ICacheEntry** out) const {
  CacheEntry* entry = link_->cache->FindEntry(id);
  if (!entry) return E_UNEXPECTED;
  return entry->QueryInterface(IID_OF(ICacheEntry), reinterpret_cast<void**>(out));
}

HRESULT CacheEntryEnum::GetNext(ICacheEntry** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto position = Position();
  // The end is tested before the link, so a finished walk still answers PEL_E_ENDOFENUM once the
  // cache is gone.
  if (position == set_->end()) return PEL_E_ENDOFENUM;
  if (!link_->cache) return E_FAIL;
  started_ = true;
  // Moved before the lookup, so a GUID without an entry fails once with E_UNEXPECTED and the next
  // call goes on past it.
  last_ = *position;
  return Answer(last_, out);
}

HRESULT CacheEntryEnum::PeekAhead(ICacheEntry** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto position = Position();
  if (position == set_->end()) return PEL_E_ENDOFENUM;
  if (!link_->cache) return E_FAIL;
  return Answer(*position, out);
}

HRESULT CacheEntryEnum::HasMore() { return Position() != set_->end() ? S_OK : S_FALSE; }

HRESULT CacheEntryEnum::HasObject(GUID id) { return set_->Contains(id) ? S_OK : S_FALSE; }
