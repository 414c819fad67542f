// The resource map (a private string-to-GUID index in the bound object's property) and the
// resource locator (GUID properties resolved through the global resource table on the server's
// "ResourceMap" category).
#include <string>

#include "platform/base/taskmem.h"
#include "store/CoreKinds/tests/indexed_server.h"
#include "store/CoreKinds/tests/item_object.h"
#include "store/CoreKinds/tests/value_bytes.h"
#include "store/interfaces/ResourceHandlers.h"

namespace {

using namespace corekindstest;

// Two handlers are tested here. The resource map keeps resource-to-location pairs in one property
// of its object, and the locator keeps a resource GUID in a property and asks the server's
// ResourceMap category for its location. The map tests write, rebind or reopen the map and look at
// the property set; the locator tests check the reported changes and then add the server parts one
// at a time. Results matter as much as values: S_FALSE means that no resource is set, and E_FAIL
// that a lookup or stored value is no good.
constexpr GUID kTable = MakeGuid("{7AB1E000-0000-4000-8000-000000000001}");
constexpr GUID kIcon = MakeGuid("{1C0E0000-0000-4000-8000-000000000001}");
constexpr GUID kManual = MakeGuid("{3A2A0000-0000-4000-8000-000000000002}");
constexpr GUID kIconType = MakeGuid("{1E3ED340-0603-11D5-B3B2-0020781C2204}");

// The location of resID and the result ("<null>" for NULL).
std::pair<HRESULT, std::string> LocationOf(IResourceMap* map, const GUID& resID) {
  // Starting from a non-NULL value proves that GetResourceLocation stores NULL itself when it has
  // no location.
  LPSTR text = reinterpret_cast<LPSTR>(1);
  HRESULT hr = map->GetResourceLocation(resID, &text);
  std::string value = text ? text : "<null>";
  CoTaskMemFree(text);
  return {hr, value};
}

using ResourceHandlerTest = IndexedHandlerTest;

TEST_F(ResourceHandlerTest, MapKeepsOneLocationPerResourceInTheObjectsOwnProperty) {
  FakePropertySet set;
  {
    // The inner block ends this binding before the map is opened again, so the later reads can
    // only come from what was saved in set.
    Bound<IResourceMap> map(CLSID_ResourceMap, &set, kTable);
    EXPECT_EQ(LocationOf(map.handler, kIcon), std::make_pair(E_FAIL, std::string("<null>")));
    char a[] = "/res/icon-a.png", b[] = "/res/icon-b.png", manual[] = "/res/manual.html";
    EXPECT_EQ(map->MapResourceLocation(kIcon, a), S_OK);
    // A second location for the same resource replaces the first, so the lookup below gives
    // icon-b.
    EXPECT_EQ(map->MapResourceLocation(kIcon, b), S_OK);
    EXPECT_EQ(map->MapResourceLocation(kManual, manual), S_OK);
    EXPECT_EQ(LocationOf(map.handler, kIcon), std::make_pair(S_OK, std::string(b)));
    EXPECT_EQ(map.persist->Commit(), S_OK);
  }
  // The index lives in the property named by the object's GUID.
  EXPECT_TRUE(set.Has(kTable));

  Bound<IResourceMap> reopened(CLSID_ResourceMap, &set, kTable);
  EXPECT_EQ(LocationOf(reopened.handler, kIcon),
            std::make_pair(S_OK, std::string("/res/icon-b.png")));
  EXPECT_EQ(LocationOf(reopened.handler, kManual),
            std::make_pair(S_OK, std::string("/res/manual.html")));
  // "a" no longer maps to the icon.
  Face<IStringToGuidMap> index = NewIndex();
  // A plain string-to-GUID index is bound to the same property to look from the location side,
  // which IResourceMap is not used for here. It also shows that the map's stored form is that of
  // an ordinary index.
  Face<IPelPersist> persist;
  ASSERT_EQ(index->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist.p)), S_OK);
  ASSERT_EQ(persist->SetObject(&set, kTable), S_OK);
  EXPECT_EQ(IdsOf(index, "/res/icon-a.png"), std::vector<GUID>{});
  EXPECT_EQ(IdsOf(index, "/res/icon-b.png"), std::vector<GUID>{kIcon});
  persist->SetObject(nullptr, GUID_NULL);
}

TEST_F(ResourceHandlerTest, RebindingTheMapLeavesTheEarlierObjectsTableBehind) {
  FakePropertySet first, second;
  Bound<IResourceMap> map(CLSID_ResourceMap, &first, kTable);
  char a[] = "/res/a.png";
  EXPECT_EQ(map->MapResourceLocation(kIcon, a), S_OK);
  const GUID otherTable = MakeGuid("{7AB1E000-0000-4000-8000-000000000002}");
  // There is no Commit before this call, so the rebinding itself has to save the first table.
  EXPECT_EQ(map.persist->SetObject(&second, otherTable), S_OK);
  EXPECT_TRUE(first.Has(kTable));  // saved on leaving
  // The icon was mapped only in the first table, so finding it now would mean that entries were
  // carried over to the second object.
  EXPECT_EQ(LocationOf(map.handler, kIcon).first, E_FAIL);
}

TEST_F(ResourceHandlerTest, LocatorStoresReferencesAndReportsEachChange) {
  IndexedServer server;
  FakePropertySet set;
  Bound<IResourceLocator> locator(CLSID_ResourceLocator, &set);
  const GUID item = Bound<IResourceLocator>::kObjectID;

  // found starts as another GUID, so the GUID_NULL checked below must have been written by the
  // call.
  GUID found = kManual;
  EXPECT_EQ(locator->GetResourceID(kIconType, &found), S_FALSE);  // no property
  EXPECT_EQ(found, GUID_NULL);

  EXPECT_EQ(locator->SetResource(kIconType, kIcon), S_OK);
  EXPECT_EQ(set.Get(kIconType), GuidBytes(kIcon));
  ASSERT_EQ(server.reflector.changes.size(), 1u);
  // A change is reported as the object's id together with the property that was written.
  EXPECT_EQ(server.reflector.changes[0], std::make_pair(item, kIconType));
  EXPECT_EQ(locator->GetResourceID(kIconType, &found), S_OK);
  EXPECT_EQ(found, kIcon);

  // Storing GUID_NULL succeeds and counts as a change, but it reads back as S_FALSE, just like a
  // property that is not there.
  EXPECT_EQ(locator->SetResource(kIconType, GUID_NULL), S_OK);
  EXPECT_EQ(locator->GetResourceID(kIconType, &found), S_FALSE);
  // Ten bytes are too few for a 16-byte GUID, so this is E_FAIL and not the S_FALSE of an unset
  // reference.
  set.Put(kIconType, Bytes(10, 0xAB));
  EXPECT_EQ(locator->GetResourceID(kIconType, &found), E_FAIL);
  EXPECT_EQ(locator->GetResourceID(kIconType, nullptr), E_INVALIDARG);

  set.failWrites = true;
  EXPECT_NE(locator->SetResource(kIconType, kManual), S_OK);
  // The two changes are the writes of kIcon and GUID_NULL.
  EXPECT_EQ(server.reflector.changes.size(), 2u);  // a failed store reports nothing
}

// GetLocationFor answers S_OK only with a location, whatever part of the way fails.
TEST_F(ResourceHandlerTest, LocationIsGivenOnlyWithSuccess) {
  FakePropertySet tableSet, itemSet;
  // The table is bound under ArkID_ResourceMap and made before the server, so it outlives the
  // category that borrows its handler below.
  Bound<IResourceMap> table(CLSID_ResourceMap, &tableSet, ArkID_ResourceMap);
  char location[] = "/res/icon.png";
  ASSERT_EQ(table->MapResourceLocation(kIcon, location), S_OK);
  Bound<IResourceLocator> locator(CLSID_ResourceLocator, &itemSet);
  // Storing a reference needs no server: both writes succeed before one exists.
  ASSERT_EQ(locator->SetResource(kIconType, kIcon), S_OK);
  ASSERT_EQ(locator->SetResource(kManual, kManual), S_OK);  // a resource the table lacks

  auto locate = [&](const GUID& type) {
    LPSTR path = reinterpret_cast<LPSTR>(1);
    HRESULT hr = locator->GetLocationFor(type, &path);
    std::string value = path ? path : "<null>";
    CoTaskMemFree(path);
    return std::make_pair(hr, value);
  };
  const std::string none = "<null>";

  // No server object.
  auto [noServer, noServerPath] = locate(kIconType);
  EXPECT_TRUE(FAILED(noServer));
  EXPECT_EQ(noServerPath, none);

  // From here the way is completed step by step: first a server with only a root, then the
  // category, then the table as its handler.
  FakeServer server;
  ServedCurator served(server);
  ASSERT_EQ(served.result, S_OK);
  server.Make(ArkID_Root);
  auto [noCategory, noCategoryPath] = locate(kIconType);
  EXPECT_TRUE(FAILED(noCategory));
  EXPECT_EQ(noCategoryPath, none);

  FakeCategory* resources = server.Make(ArkID_ResourceMap);
  auto [noTable, noTablePath] = locate(kIconType);
  // The category exists but has no handler to answer for the map interface, so the result is that
  // specific code.
  EXPECT_EQ(noTable, E_NOINTERFACE);
  EXPECT_EQ(noTablePath, none);

  resources->handler = table.handler;
  EXPECT_EQ(locate(kIconType), std::make_pair(S_OK, std::string(location)));
  // The reference is stored but the table has no entry for it, so the table's E_FAIL comes
  // through.
  EXPECT_EQ(locate(kManual), std::make_pair(E_FAIL, none));
  const GUID unset = MakeGuid("{0F5E7000-0000-4000-8000-000000000009}");
  // An unset property gives S_FALSE, which SUCCEEDED accepts, so a caller must compare with S_OK
  // or test the path.
  EXPECT_EQ(locate(unset), std::make_pair(S_FALSE, none));
  EXPECT_EQ(locator->GetLocationFor(kIconType, nullptr), E_INVALIDARG);
}

}  // namespace
