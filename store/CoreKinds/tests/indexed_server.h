// A server object of the test's own whose index categories ("Named Objects", "UNCToObjMap",
// "URIToObjMap") answer IStringToGuidMap through real string-to-GUID indexes, and whose root
// records the property changes that handlers report. Needs the NameIndex library registered.
#pragma once

#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "platform/base/taskmem.h"
#include "store/CoreKinds/tests/fake_server.h"
#include "store/CoreKinds/tests/handler_fixture.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/StringToGuidMap.h"

namespace corekindstest {

// A new string-to-GUID index, stand-alone and unbound (it keeps its content in memory).
inline Face<IStringToGuidMap> NewIndex() {
  Face<IStringToGuidMap> map;
  EXPECT_EQ(CoCreateInstance(CLSID_StringToGuidMap, nullptr, CLSCTX_INPROC_SERVER,
                             IID_OF(IStringToGuidMap), reinterpret_cast<void**>(&map.p)),
            S_OK);
  return map;
}

// The GUIDs the index maps name to, in GUID order.
inline std::vector<GUID> IdsOf(IStringToGuidMap* map, const char* name) {
  std::vector<GUID> ids;
  Face<IObjectEnum> found;
  if (FAILED(map->ListIDs(name, &found.p)) || !found.p) {
    found.p = nullptr;
    return ids;
  }
  GUID id{};
  while (found->HasMore() == S_OK && SUCCEEDED(found->GetNext(&id))) ids.push_back(id);
  return ids;
}

// The names of id, newest first.
inline std::vector<std::string> NamesOf(IStringToGuidMap* map, const GUID& id) {
  std::vector<std::string> names;
  Face<IStringEnum> found;
  if (FAILED(map->ListNames(id, &found.p)) || !found.p) {
    found.p = nullptr;
    return names;
  }
  LPSTR name = nullptr;
  while (found->HasMore() == S_OK && SUCCEEDED(found->GetNext(&name))) {
    names.emplace_back(name ? name : "");
    CoTaskMemFree(name);
  }
  return names;
}

struct IndexedServer {
  IndexedServer() {
    server.Make(ArkID_Root)->handler = &reflector;
    server.Make(ArkID_NamedObjects)->handler = names;
    server.Make(ArkID_UNCToObjMap)->handler = paths;
    server.Make(ArkID_URIToObjMap)->handler = uris;
  }

  FakeServer server;
  FakeReflector reflector;
  Face<IStringToGuidMap> names = NewIndex();
  Face<IStringToGuidMap> paths = NewIndex();
  Face<IStringToGuidMap> uris = NewIndex();
  ServedCurator served{server};
};

}  // namespace corekindstest

namespace corekindstest {

// HandlerTest with the NameIndex library registered as well.
class IndexedHandlerTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(NAMEINDEX_LIBRARY_PATH),
                                              "DllRegisterServer"),
              S_OK);
  }
};

}  // namespace corekindstest
