// The fixture of the object faces' tests: a server object in this process over the real store
// libraries, PelItem and the name index, the database populated, and stand-in envelope handlers
// (fake_envelopes) installed on the stock categories "File Envelope" and "Web Envelope". The
// handler classes of the user-category component are marked as handlers, so that the stock tree
// may name them.
#pragma once

#include <string>
#include <vector>

#include "Common/COM/HandlerClasses.h"
#include "client/StockIds.h"
#include "curator/tests/curator_fixture.h"
#include "store/interfaces/NamingHandlers.h"
#include "store/interfaces/PelItem.h"

namespace clienttest {

class ObjectFacesTest : public curatortest::CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    std::vector<std::string> libraries = curatortest::ComponentLibraries();
    for (const char* path : {PELITEM_LIBRARY_PATH, NAMEINDEX_LIBRARY_PATH, FAKE_ENVELOPES_PATH}) {
      const std::string library = tamsel::testing::Canonical(path);
      ASSERT_EQ(tamsel::testing::CallEntryPoint(library, "DllRegisterServer"), S_OK) << path;
      libraries.push_back(library);
    }
    MarkHandlerClass(CLSID_UiArkHandler);
    MarkHandlerClass(CLSID_RemovedItemHandler);
    tamsel::testing::PopulationReport report = tamsel::testing::PopulateDatabase(libraries);
    ASSERT_TRUE(report.ok);
  }

  std::vector<GUID> IdsOf(const GUID& index, const std::string& name) {
    Face<IStringToGuidMap> map = Index(index);
    IObjectEnum* ids = nullptr;
    if (!map.p || FAILED(map->ListIDs(name.c_str(), &ids))) return {};
    return Drain(ids);
  }
  std::string NameOfObject(const GUID& id) {
    Face<IPelItem> item;
    if (FAILED(CoCreateInstance(CLSID_PelItem, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPelItem),
                                reinterpret_cast<void**>(&item.p))) ||
        FAILED(item->Open(id)))
      return "<none>";
    item->AggregateHandler(ArkID_Name, -1, IID_OF(IName));
    Face<IName> names;
    char* text = nullptr;
    if (FAILED(item->QueryInterface(IID_OF(IName), reinterpret_cast<void**>(&names.p))) ||
        FAILED(names->ReadName(&text)))
      return "<none>";
    std::string name = text ? text : "";
    CoTaskMemFree(text);
    return name;
  }
};

}  // namespace clienttest
