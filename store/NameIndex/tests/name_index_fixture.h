// A single-threaded apartment with the NameIndex library registered from its own entry point; the
// index is created by CLSID through the runtime only. Helpers that read an index back through its
// enumerators.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "store/interfaces/StringToGuidMap.h"
#include "testsupport/component_library.h"
#include "testsupport/tamsel_home.h"

namespace nameindextest {

inline const std::string& LibraryPath() {
  static const std::string path = tamsel::testing::Canonical(NAMEINDEX_LIBRARY_PATH);
  return path;
}

// A GUID whose Data1 is n and everything else 0; such GUIDs order by n.
inline GUID G(uint32_t n) { return GUID{n, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}; }
inline const GUID A = G(0xA), B = G(0xB), C = G(0xC), D = G(0xD);

// "A" for G(0xA), the braced text for other GUIDs.
inline std::string Label(const GUID& id) {
  if (id.Data2 || id.Data3 || std::any_of(id.Data4, id.Data4 + 8, [](BYTE b) { return b; }))
    return GuidToString(id);
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(id.Data1));
  return text;
}

inline std::string NameLabel(const std::string& name) { return name.empty() ? "''" : name; }

// Takes over a task-allocated string.
inline std::string Adopt(LPSTR text) {
  std::string copy = text ? text : "";
  CoTaskMemFree(text);
  return copy;
}

inline std::vector<GUID> Drain(IObjectEnum* e) {
  std::vector<GUID> ids;
  GUID id;
  while (e->HasMore() == S_OK && e->GetNext(&id) == S_OK) ids.push_back(id);
  return ids;
}

inline std::vector<std::string> Drain(IStringEnum* e) {
  std::vector<std::string> names;
  LPSTR name = nullptr;
  while (e->HasMore() == S_OK && e->GetNext(&name) == S_OK) names.push_back(Adopt(name));
  return names;
}

inline std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

// The whole index read through EnumNames and EnumEntries: "n -> A B; m -> C | A <- n; C <- m",
// lines sorted, each name's GUIDs in the enumerator's order, each object's names in list order.
inline std::string Dump(IStringToGuidMap* index) {
  std::vector<std::string> names, objects;
  INameEntryEnum* byName = nullptr;
  EXPECT_EQ(index->EnumNames(&byName), S_OK);
  NameEntry nameEntry{};
  while (byName && byName->HasMore() == S_OK && byName->GetNext(&nameEntry) == S_OK) {
    std::string line = NameLabel(Adopt(nameEntry.name)) + " ->";
    for (const GUID& id : Drain(nameEntry.ids)) line += " " + Label(id);
    nameEntry.ids->Release();
    names.push_back(line);
  }
  if (byName) byName->Release();
  IObjectEntryEnum* byObject = nullptr;
  EXPECT_EQ(index->EnumEntries(&byObject), S_OK);
  ObjectEntry objectEntry{};
  while (byObject && byObject->HasMore() == S_OK && byObject->GetNext(&objectEntry) == S_OK) {
    std::string line = Label(objectEntry.id) + " <-";
    for (const std::string& name : Drain(objectEntry.names)) line += " " + NameLabel(name);
    objectEntry.names->Release();
    objects.push_back(line);
  }
  if (byObject) byObject->Release();
  std::sort(names.begin(), names.end());
  std::sort(objects.begin(), objects.end());
  return Join(names, "; ") + " | " + Join(objects, "; ");
}

// ListIDs as labels; "E_INVALIDARG" when the name is not mapped.
inline std::string IdsOf(IStringToGuidMap* index, const char* name) {
  IObjectEnum* e = reinterpret_cast<IObjectEnum*>(1);
  HRESULT hr = index->ListIDs(name, &e);
  if (hr == E_INVALIDARG && !e) return "E_INVALIDARG";
  if (hr != S_OK) return "failed";
  std::vector<std::string> labels;
  for (const GUID& id : Drain(e)) labels.push_back(Label(id));
  e->Release();
  return Join(labels, " ");
}

// ListNames joined by blanks; "E_INVALIDARG" when the object has no names.
inline std::string NamesOf(IStringToGuidMap* index, const GUID& id) {
  IStringEnum* e = reinterpret_cast<IStringEnum*>(1);
  HRESULT hr = index->ListNames(id, &e);
  if (hr == E_INVALIDARG && !e) return "E_INVALIDARG";
  if (hr != S_OK) return "failed";
  std::vector<std::string> names;
  for (const std::string& name : Drain(e)) names.push_back(NameLabel(name));
  e->Release();
  return Join(names, " ");
}

class NameIndexTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(tamsel::testing::CallEntryPoint(LibraryPath(), "DllRegisterServer"), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override { CoUninitialize(); }

  // A new stand-alone index; the caller releases it.
  static IStringToGuidMap* NewIndex() {
    IStringToGuidMap* index = tamsel::testing::Create<IStringToGuidMap>(CLSID_StringToGuidMap);
    EXPECT_NE(index, nullptr);
    return index;
  }
  static IPelPersist* PersistOf(IStringToGuidMap* index) {
    IPelPersist* persist = nullptr;
    EXPECT_EQ(index->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist)), S_OK);
    persist->Release();  // the index holds it
    return persist;
  }
};

}  // namespace nameindextest
