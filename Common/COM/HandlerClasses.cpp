/*
 * Writes and reads the registry mark of handler classes, and makes trial instances to learn which
 * interfaces a class answers. IsHandlerClass and HandlerClassAnswers each keep their answers in a
 * static map, stamped with the registry's change count, and use one only while that count is
 * unchanged. Neither holds its mutex while it finds an answer, so two threads may work out the
 * same one at once and the later store stays.
 */
#include "Common/COM/HandlerClasses.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/com/com.h"
#include "platform/registry/registry.h"

namespace {

std::string MarkPath() { return "Implemented Categories\\" + GuidToString(CATID_PellinHandlers); }

}  // namespace

void MarkHandlerClass(RegistryKey& classKey) {
  RegistryKey mark;
  mark.Create(classKey, MarkPath().c_str(), KEY_ALL_ACCESS);
}

void MarkHandlerClass(REFCLSID clsid) {
  RegistryKey classKey;
  classKey.Create(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToString(clsid)).c_str(), KEY_ALL_ACCESS);
  MarkHandlerClass(classKey);
}

namespace {

bool ReadHandlerMark(REFCLSID clsid) {
  const std::string path = "CLSID\\" + GuidToString(clsid) + "\\" + MarkPath();
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

// What was read of a class, with the registry's change count at the time.
struct ReadMark {
  uint64_t changeCount;
  bool handler;
};

}  // namespace

bool IsHandlerClass(REFCLSID clsid) {
  if (clsid == GUID_NULL) return false;
  // Asked for every handler a stored object or category makes: the answer is kept while the
  // registry stays the same.
  static std::mutex mutex;
  static std::unordered_map<GUID, ReadMark, GuidHash> read;
  // Taken before the registry is read: if the count moves during the read, the answer is stored
  // under the older number and the next question reads again.
  const uint64_t changeCount = RegistryChangeCount();
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = read.find(clsid);
    if (found != read.end() && found->second.changeCount == changeCount)
      return found->second.handler;
  }
  const bool handler = ReadHandlerMark(clsid);
  std::lock_guard<std::mutex> lock(mutex);
  read[clsid] = {changeCount, handler};
  return handler;
}

namespace {

struct ClassQuestion {
  CLSID clsid;
  DWORD context;
  IID iid;
  bool operator==(const ClassQuestion&) const = default;
};

struct ClassQuestionHash {
  size_t operator()(const ClassQuestion& q) const {
    return GuidHash()(q.clsid) * 31 + GuidHash()(q.iid) + q.context;
  }
};

// An answer, with the registry's change count at the time.
struct KeptAnswer {
  uint64_t changeCount;
  HRESULT answer;
};

}  // namespace

HRESULT HandlerClassAnswers(REFCLSID clsid, DWORD context, REFIID iid) {
  static std::mutex mutex;
  static std::unordered_map<ClassQuestion, KeptAnswer, ClassQuestionHash> kept;
  const ClassQuestion question{clsid, context, iid};
  const uint64_t changeCount = RegistryChangeCount();
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = kept.find(question);
    if (found != kept.end() && found->second.changeCount == changeCount)
      return found->second.answer;
  }
  IUnknown* probe = nullptr;
  // Made with the mutex free, because creation may run the class's own code, and a question asked
  // from there on this thread would block on a mutex that it already holds.
  HRESULT hr = CoCreateInstance(clsid, nullptr, context, iid, reinterpret_cast<void**>(&probe));
  // A success that stores no pointer counts as a missing interface. Other success codes become
  // S_OK below, so the test for keeping needs to know just two values.
  if (SUCCEEDED(hr) && !probe) hr = E_NOINTERFACE;
  if (probe) probe->Release();
  if (SUCCEEDED(hr)) hr = S_OK;
  if (hr == S_OK || hr == E_NOINTERFACE) {
    std::lock_guard<std::mutex> lock(mutex);
    kept[question] = {changeCount, hr};
  }
  return hr;
}
