/*
 * Holds released categories in a list ordered by release time, with a map from id to category and
 * list position. Put takes a category in, Take hands it back to the caller, and eviction takes the
 * oldest and destroys it. The list and the map must hold the same ids.
 */
#include "curator/ReleasedCategoryCache.h"

#include <vector>

#include "curator/Category.h"

namespace curator {

ReleasedCategoryCache::ReleasedCategoryCache(std::function<time_t()> clock)
    : clock_(clock ? std::move(clock) : [] { return time(nullptr); }) {}

ReleasedCategoryCache::~ReleasedCategoryCache() { EvictOlderThan(-1); }

void ReleasedCategoryCache::Put(Category* category) {
  const GUID& id = category->Id();
  auto found = byId_.find(id);
  if (found != byId_.end()) {
    entries_.erase(found->second.second);
    entries_.push_front({id, clock_()});
    found->second = {category, entries_.begin()};
  } else {
    entries_.push_front({id, clock_()});
    byId_.emplace(id, std::make_pair(category, entries_.begin()));
  }
  if (!walks_ && byId_.size() > kCapacity) EvictCount(byId_.size() - kCapacity);
}

Category* ReleasedCategoryCache::Take(const GUID& id) {
  auto found = byId_.find(id);
  if (found == byId_.end()) return nullptr;
  Category* category = found->second.first;
  entries_.erase(found->second.second);
  byId_.erase(found);
  return category;
}

void ReleasedCategoryCache::ForEach(const std::function<void(Category*)>& visit) {
  // The ids are copied first, so visit may take or put categories without upsetting the walk; each
  // id is looked up again before its visit.
  std::vector<GUID> ids;
  for (const Entry& entry : entries_) ids.push_back(entry.id);
  ++walks_;
  try {
    for (const GUID& id : ids)
      if (auto found = byId_.find(id); found != byId_.end()) visit(found->second.first);
  } catch (...) {
    --walks_;
    throw;
  }
  --walks_;
  if (!walks_ && byId_.size() > kCapacity) EvictCount(byId_.size() - kCapacity);
}

void ReleasedCategoryCache::EvictOne() {
  // Copied because Take erases the entry it comes from.
  GUID oldest = entries_.back().id;
  if (Category* category = Take(oldest)) category->Destroy();
}

void ReleasedCategoryCache::EvictCount(size_t n) {
  for (; n > 0 && !entries_.empty(); --n) EvictOne();
}

// The oldest is at the back, so the loop stops at the first entry young enough. With a limit of
// 30, one released at 100 stays at 130 and goes at 131.
void ReleasedCategoryCache::EvictOlderThan(time_t seconds) {
  time_t now = clock_();
  while (!entries_.empty() && (seconds < 0 || now - entries_.back().released > seconds)) EvictOne();
}

}  // namespace curator
