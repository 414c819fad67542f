// Categories released by their last client, kept for a short while (at most 50, evicted by age by
// the server's sweep) so that a category asked for again soon is revived, not reloaded. The cache
// owns its categories: an evicted one is destroyed. Guarded by the server's category lock.
#pragma once

#include <ctime>
#include <functional>
#include <list>
#include <map>

#include "curator/GuidOrder.h"

namespace curator {

class Category;

class ReleasedCategoryCache {
 public:
  static constexpr size_t kCapacity = 50;

  // clock: seconds of the run-time clock; time() unless a test gives its own.
  explicit ReleasedCategoryCache(std::function<time_t()> clock = nullptr);
  // Evicts (destroys) every category.
  ~ReleasedCategoryCache();
  ReleasedCategoryCache(const ReleasedCategoryCache&) = delete;
  ReleasedCategoryCache& operator=(const ReleasedCategoryCache&) = delete;

  // Caches the category as the newest entry (an entry of the same id moves to the head with the
  // current time); then evicts the oldest beyond the capacity.
  void Put(Category* category);
  // The cached category of that id, out of the cache; NULL when none.
  Category* Take(const GUID& id);
  bool Contains(const GUID& id) const { return byId_.count(id) != 0; }
  // Evicts the oldest while it is more than `seconds` old; -1 evicts all.
  void EvictOlderThan(time_t seconds);
  // Evicts the n oldest.
  void EvictCount(size_t n);

  size_t Count() const { return byId_.size(); }
  // Calls visit(category) for each category cached when the walk starts and still cached when its
  // turn comes, newest first. A category put meanwhile is evicted beyond the capacity only when
  // the walk ends, so none is destroyed under the walk.
  void ForEach(const std::function<void(Category*)>& visit);

 private:
  struct Entry {
    GUID id;
    time_t released;
  };
  void EvictOne();

  std::function<time_t()> clock_;
  int walks_ = 0;  // ForEach under way
  std::list<Entry> entries_;  // newest at the front
  std::map<GUID, std::pair<Category*, std::list<Entry>::iterator>, GuidLess> byId_;
};

}  // namespace curator
