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
};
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
}

InterfaceRegistration::~InterfaceRegistration() {
  Table& t = Interfaces();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (auto it = t.entries.begin(); it != t.entries.end(); ++it) {
    if (it->owner == this) {
      t.entries.erase(it);
      return;
    }
  }
}

bool FindInterfaceCode(REFIID iid, InterfaceCode* out) {
  Table& t = Interfaces();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (auto it = t.entries.rbegin(); it != t.entries.rend(); ++it) {
    if (it->code.iid == iid) {
      *out = it->code;
      return true;
    }
  }
  return false;
}

}  // namespace tamsel::remote
