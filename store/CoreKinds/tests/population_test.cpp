// The population entry point against a server object of the test's own (registered as the
// Curator class in this process): the type categories are found or made under the root, named,
// and given their handler classes.
#include <memory>
#include <vector>

#include "store/CoreKinds/tests/fake_server.h"
#include "store/CoreKinds/tests/handler_fixture.h"
#include "store/interfaces/StringToGuidMap.h"

namespace {

using namespace corekindstest;
using namespace tamsel::testing;

// The tests call the library's PellinRegister entry point and inspect what it did to a FakeServer.
// kRows is the expected outcome: which categories exist, in what order, under what names and with
// which handler classes. The fixture creates the root in SetUp, but a test makes the server
// reachable by calling Serve, so it can first change the server or leave it out. Populate answers
// 0 when done, 1 when it should be called again, or a failure code.
constexpr CLSID kStringToGuidMap = CLSID_StringToGuidMap;

// One expected category. The order of handlers counts, since it is compared with the recorded
// calls as a list.
struct Row {
  const char* name;
  GUID id;
  std::vector<CLSID> handlers;
};
const Row kRows[] = {
    {"Name", ArkID_Name, {CLSID_Name}},
    {"Named Objects", ArkID_NamedObjects, {kStringToGuidMap}},
    {"String", ArkID_String, {CLSID_StringHandler}},
    {"Guid", ArkID_Guid, {CLSID_GuidHandler}},
    {"Numeric Handler", ArkID_NumericHandler, {CLSID_NumericHandler}},
    {"Filename", ArkID_Filename, {CLSID_FileName}},
    {"UNCToObjMap", ArkID_UNCToObjMap, {kStringToGuidMap}},
    {"WebClippingTable", ArkID_ClippingTable, {kStringToGuidMap}},
    {"URIs", ArkID_URIs, {CLSID_URIProperty, kStringToGuidMap}},
    {"URIToObjMap", ArkID_URIToObjMap, {kStringToGuidMap}},
    {"AccessRights", ArkID_AccessRights, {CLSID_AccessRights}},
    {"ResourceMap",
     ArkID_ResourceMap,
     {CLSID_ResourceMap, CLSID_ResourceLocator, kStringToGuidMap}},
};

class PopulationTest : public TamselTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    server_.Make(ArkID_Root);
  }
  // The served registration is dropped before COM is shut down, and server_ outlives both because
  // it is a fixture member.
  void TearDown() override {
    served_.reset();
    CoUninitialize();
  }
  void Serve() {
    served_ = std::make_unique<ServedCurator>(server_);
    ASSERT_EQ(served_->result, S_OK);
  }
  LONG Populate() { return CallEntryPoint<LONG>(CoreKindsPath(), "PellinRegister", 0x7777); }

  FakeServer server_;
  std::unique_ptr<ServedCurator> served_;
};

TEST_F(PopulationTest, InstallsTheTypeCategoriesUnderTheRootInOrder) {
  Serve();
  EXPECT_EQ(Populate(), 0);
  FakeCategory* root = server_.Find(ArkID_Root);
  std::vector<GUID> ids;
  for (const Row& row : kRows) ids.push_back(row.id);
  // Comparing whole lists checks the order too, so moving a row in kRows without the same change
  // in the library fails here.
  EXPECT_EQ(root->subcats, ids);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    FakeCategory* category = server_.Find(row.id);
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->name, row.name);
    EXPECT_EQ(category->handlerCalls, row.handlers);
  }
}

TEST_F(PopulationTest, ExistingCategoriesAreRenamedAndGivenTheirHandlersAgain) {
  Serve();
  FakeCategory* guid = server_.Make(ArkID_Guid);
  guid->name = "Old name";
  guid->handlerCalls = {CLSID_GuidHandler};
  server_.Make(ArkID_String)->refuseHandlers = true;  // a refused handler does not stop the rest
  EXPECT_EQ(Populate(), 0);
  EXPECT_EQ(guid->name, "Guid");
  // The handler is given again although it was already there, so the class is recorded twice.
  EXPECT_EQ(guid->handlerCalls, (std::vector<CLSID>{CLSID_GuidHandler, CLSID_GuidHandler}));
  EXPECT_EQ(server_.Find(ArkID_String)->name, "String");
  // Guid and String were made beforehand and are not added to the root again: 12 rows less 2
  // leaves 10 new subcategories.
  EXPECT_EQ(server_.Find(ArkID_Root)->subcats.size(), std::size(kRows) - 2);
  EXPECT_EQ(server_.Find(ArkID_ResourceMap)->handlerCalls.size(), 3u);
}

TEST_F(PopulationTest, WithoutARootItAsksToBeCalledAgain) {
  server_.hasRoot = false;
  Serve();
  EXPECT_EQ(Populate(), 1);
  EXPECT_TRUE(server_.Find(ArkID_Root)->subcats.empty());
  // The call that answered 1 left nothing under the root, so the same call can be repeated and
  // succeeds once a root is there.
  server_.hasRoot = true;
  EXPECT_EQ(Populate(), 0);
}

TEST_F(PopulationTest, WithoutAServerItFails) {
  EXPECT_EQ(Populate(), static_cast<LONG>(E_UNEXPECTED));
}

}  // namespace
