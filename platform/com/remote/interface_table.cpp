/*
 * Maps interface ids to the code that makes their proxies and invokes their stubs. An
 * InterfaceRegistration adds its entry when constructed and removes it when destroyed, and
 * FindInterfaceCode searches the entries under the table's mutex. Each thread also caches its
 * latest hits and reads them without the mutex, as long as the generation they were stored under
 * is still the table's.
 */
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/com/remote/proxy_stub.h"

namespace tamsel::remote {

namespace {
struct Entry {
  const InterfaceRegistration* owner;
  InterfaceCode code;
};
struct Table {
  std::mutex mutex;
  std::vector<Entry> entries;  // later registrations after earlier ones
  std::atomic<uint64_t> generation{1};  // changes with every change of the entries
};

// The interfaces a thread looked up last, valid while the table's generation stays.
struct RecentLookups {
  static constexpr size_t kSize = 4;
  // The table's generation starts at 1, so a new thread's cache counts as out of date until its
  // first hit.
  uint64_t generation = 0;
  InterfaceCode codes[kSize];
  size_t used = 0;
  size_t next = 0;  // the one to replace next
};
thread_local RecentLookups t_recent;
Table& Interfaces() {
  static Table* table = new Table;  // registrations of libraries may outlive static destruction
  return *table;
}
}  // namespace

InterfaceRegistration::InterfaceRegistration(const IID& iid, const char* name,
                                             ProxyFactory makeProxy, StubInvoke invoke) {
  Table& t = Interfaces();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.entries.push_back({this, {iid, name, makeProxy, invoke}});
  t.generation.fetch_add(1, std::memory_order_release);
}

InterfaceRegistration::~InterfaceRegistration() {
  Table& t = Interfaces();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (auto it = t.entries.begin(); it != t.entries.end(); ++it) {
    if (it->owner == this) {
      t.entries.erase(it);
      t.generation.fetch_add(1, std::memory_order_release);
      return;
    }
  }
}

bool FindInterfaceCode(REFIID iid, InterfaceCode* out) {
  Table& t = Interfaces();
  RecentLookups& recent = t_recent;
  if (recent.generation == t.generation.load(std::memory_order_acquire)) {
    for (size_t i = 0; i < recent.used; ++i) {
      if (recent.codes[i].iid == iid) {
        *out = recent.codes[i];
        return true;
      }
    }
  }
  std::lock_guard<std::mutex> lock(t.mutex);
  // Backwards, so the latest registration of an id wins; once that one is removed, the earlier one
  // is found again.
  for (auto it = t.entries.rbegin(); it != t.entries.rend(); ++it) {
    if (it->code.iid == iid) {
      *out = it->code;
      // Relaxed is enough, since the generation changes only under the mutex held here.
      const uint64_t generation = t.generation.load(std::memory_order_relaxed);
      if (recent.generation != generation) {
        recent.generation = generation;
        recent.used = recent.next = 0;
      }
      // The slots form a ring: after four different hits, a fifth overwrites slot 0, next becomes
      // 1 and used stays 4.
      recent.codes[recent.next] = it->code;
      recent.next = (recent.next + 1) % RecentLookups::kSize;
      recent.used = std::min(recent.used + 1, RecentLookups::kSize);
      return true;
    }
  }
  // A miss is not cached, so asking again takes the lock and scans again.
  return false;
}

}  // namespace tamsel::remote
