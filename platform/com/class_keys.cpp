/*
 * Reads the servers registered for a class and remembers the answer for the process.
 * ReadClassServers first looks in a mutex-guarded map and uses an entry only if the registry's
 * change count still equals the one stored with it. Otherwise ReadFromRegistry collects the paths
 * and threading models, and the new answer replaces the old.
 */
#include "platform/com/class_keys.h"

#include <strings.h>

#include <mutex>
#include <unordered_map>

#include "platform/com/registry_text.h"

ThreadingModel ParseThreadingModel(const std::string& text) {
  const char* t = text.c_str();
  if (strcasecmp(t, "Apartment") == 0) return ThreadingModel::Apartment;
  if (strcasecmp(t, "Free") == 0) return ThreadingModel::Free;
  if (strcasecmp(t, "Both") == 0) return ThreadingModel::Both;
  if (strcasecmp(t, "Neutral") == 0) return ThreadingModel::Neutral;
  return ThreadingModel::Unspecified;
}

namespace {

HRESULT ReadFromRegistry(REFCLSID clsid, ClassServers* out) {
  *out = ClassServers{};
  const std::string classKey = "CLSID\\" + GuidToString(clsid);
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, classKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return REGDB_E_CLASSNOTREG;
  RegCloseKey(key);

  auto server = [&](const char* name, std::string* path, ThreadingModel* model) {
    const std::string serverKey = classKey + "\\" + name;
    *path = ReadRegistryText(HKEY_CLASSES_ROOT, serverKey, nullptr).value_or("");
    if (model)
      *model = ParseThreadingModel(
          ReadRegistryText(HKEY_CLASSES_ROOT, serverKey, "ThreadingModel").value_or(""));
  };
  server("InprocServer32", &out->inprocServer, &out->inprocServerModel);
  server("InprocHandler32", &out->inprocHandler, &out->inprocHandlerModel);
  server("LocalServer32", &out->localServer, nullptr);
  return S_OK;
}

// What was read of each class, with the registry's change count at the time.
struct ReadClass {
  uint64_t changeCount;
  HRESULT result;
  ClassServers servers;
};

}  // namespace

HRESULT ReadClassServers(REFCLSID clsid, ClassServers* out) {
  static std::mutex mutex;
  static std::unordered_map<GUID, ReadClass, GuidHash> read;
  // Taken before the registry is read: if a change lands during the read, the entry carries the
  // older count and the next call reads again. Taken afterwards, the count could mark old data as
  // current.
  const uint64_t changeCount = RegistryChangeCount();
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = read.find(clsid);
    if (found != read.end() && found->second.changeCount == changeCount) {
      *out = found->second.servers;
      return found->second.result;
    }
  }
  // Runs without the lock, so a slow read does not hold up lookups of other classes; two threads
  // may read the same class at once.
  HRESULT hr = ReadFromRegistry(clsid, out);
  std::lock_guard<std::mutex> lock(mutex);
  // Failures are kept too, so asking again for an unregistered class costs no registry read until
  // something changes.
  read[clsid] = {changeCount, hr, *out};
  return hr;
}
