// The control host window against a server object in this process: its layouts kept per user in
// the database, and its manual command opening the description web of the hosted class.
#include <string>

#include "Common/COM/FaceQI.h"
#include "client/ActionManager/UIHost.h"
#include "client/ActionManager/UserLayoutStore.h"
#include "client/PelItemFace.h"
#include "client/PelServices.h"
#include "client/PropertyBytes.h"
#include "client/PropertySetFace.h"
#include "client/StockIds.h"
#include "client/StockWeb.h"
#include "client/tests/ui_server_fixture.h"
#include "platform/ui/tests/test_control/test_control.h"
#include "platform/ui/window_api.h"
#include "store/interfaces/TypedHandlers.h"
#include "testsupport/recording_opener.h"

namespace {

const GUID kObject = MakeGuid("{11111111-2222-3333-4444-555555555555}");
const GUID kSearch = MakeGuid("{AF188880-8543-11D3-88EF-00C0F01CA6A0}");

class UIHostStoreTest : public clienttest::UiServerTest {};

// The browser's search windows kept their layouts in memory only: every start opened them afresh.
TEST_F(UIHostStoreTest, TheLayoutOfAControlClassIsKeptPerUserInTheDatabase) {
  ExpectReport("A COM interface method returned 0x80070057");  // the layouts category is made
  ASSERT_TRUE(PelServices().CreateStockUserTree());
  UserLayoutStore store;
  WindowLayoutRecord record;
  EXPECT_FALSE(store.Read(CLSID_TestControl, &record));
  RECT closedAt{};
  {
    UIHost host(&store);
    ASSERT_TRUE(host.Create(nullptr, "Search"));
    ASSERT_TRUE(host.Site()->Host(ActionPair{kObject, kSearch}, CLSID_TestControl));
    SetWindowPos(host.Handle(), nullptr, 40, 50, 500, 320, SWP_NOZORDER);
    GetWindowRect(host.Handle(), &closedAt);
    host.SendMessage(WM_COMMAND, UIHost::kCloseCommand, 0);
  }
  // Read back by another store, as the next start of the browser reads it.
  UserLayoutStore next;
  ASSERT_TRUE(next.Read(CLSID_TestControl, &record));
  EXPECT_TRUE(EqualRect(record.rect, closedAt));
  UIHost again(&next);
  ASSERT_TRUE(again.Create(nullptr, "Search"));
  ASSERT_TRUE(again.Site()->Host(ActionPair{kObject, kSearch}, CLSID_TestControl));
  RECT r{};
  GetWindowRect(again.Handle(), &r);
  EXPECT_TRUE(EqualRect(r, closedAt));
  again.SendMessage(WM_COMMAND, UIHost::kCloseCommand, 0);
  // A record of another size is no layout.
  {
    PelItemFace object{guid(CLSID_TestControl)};
    FaceQI<IProperty> property =
        PropertySetFace(object.GetPropertySet().p).OpenOrCreateProp(guid(PropID_UIHostLayout));
    ASSERT_FALSE(property.IsEmpty());
    ASSERT_EQ(ReplacePropertyBytes(property.p, "short"), S_OK);
  }
  EXPECT_FALSE(next.Read(CLSID_TestControl, &record));
}

// The manual command had no launcher and always said the manual could not be displayed.
TEST_F(UIHostStoreTest, TheManualCommandOpensTheDescriptionWebOfTheHostedClass) {
  const tamsel::testing::RecordingOpener opener(home());

  UIHost host(nullptr);
  ASSERT_TRUE(host.Create(nullptr, "Search"));
  StockWeb manual;
  ASSERT_TRUE(manual.CapturePage("<p>manual</p>", "", "http://example.org/manual"));
  {
    Face<ICategory> shelf = NewSubcat(Root(), "Hosts");
    PelItemFace owner(guid(host.IdentityGuid()), shelf.p);
    FaceQI<IGuidHandler> guids;
    ASSERT_TRUE(owner.AggregateHandler(guid(ArkID_Guid), -1, guids));
    ASSERT_EQ(guids->GuidToProp(PropID_DescriptionWeb, manual.id), S_OK);
  }
  host.SendMessage(WM_COMMAND, UIHost::kManualCommand, 0);
  EXPECT_EQ(opener.Opened(), manual.GetIndexURI());
  EXPECT_TRUE(commontest::ReportTest::Boxes().empty());
}

}  // namespace
