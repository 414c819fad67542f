// The item creates only handler classes: a class that a category names but whose registration
// does not mark it as a handler class is never loaded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/COM/HandlerClasses.h"
#include "store/CoreKinds/tests/fake_server.h"
#include "store/PelItem/tests/handler_probe.h"
#include "store/interfaces/PelItem.h"
#include "store/testing/store_test_fixture.h"

namespace {

using corekindstest::FakeServer;
using corekindstest::ServedCurator;
using storetest::Ref;
using tamsel::testing::CallEntryPoint;
using tamsel::testing::Canonical;

constexpr GUID kTypeCategory = MakeGuid("{5A5A0004-0000-4000-8000-00000000C0DE}");

class HandlerClassesTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    for (const char* path : {PELITEM_LIBRARY_PATH, IDBAG_LIBRARY_PATH, PROBE_LIBRARY_PATH})
      ASSERT_EQ(CallEntryPoint(Canonical(path), "DllRegisterServer"), S_OK) << path;
    // A type category that names the probe class for every interface.
    server_.Make(kTypeCategory)->handlerClass = CLSID_HandlerProbe;
    served_ = std::make_unique<ServedCurator>(server_);
    ASSERT_EQ(served_->result, S_OK);
  }
  void TearDown() override {
    served_.reset();
    StoreTest::TearDown();
  }

  FakeServer server_;
  std::unique_ptr<ServedCurator> served_;
};

// The same request before and after the probe class is marked: refused without loading the
// probe's library, then served.
TEST_F(HandlerClassesTest, OnlyAMarkedClassIsLoaded) {
  const std::string probe = Canonical(PROBE_LIBRARY_PATH);
  const std::string refusal = "PelItem::QueryHandler: CLSID " + GuidToString(CLSID_HandlerProbe) +
                              " is not registered as a handler class.";
  ASSERT_FALSE(tamsel::testing::IsLoaded(probe));
  struct Case {
    bool marked;
    HRESULT answer;
  };
  for (const Case& c : {Case{false, E_NOINTERFACE}, Case{true, S_OK}}) {
    if (c.marked) MarkHandlerClass(CLSID_HandlerProbe);
    Ref<IPelItem> item(tamsel::testing::Create<IPelItem>(CLSID_PelItem));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->AggregateHandler(kTypeCategory, -1, IID_OF(IHandlerProbe)), c.answer);
    EXPECT_EQ(tamsel::testing::IsLoaded(probe), c.marked);
    EXPECT_EQ(CountLogged(refusal), 1);
  }
}

// Searches ask every class a category names whether it answers an interface: the answer is kept
// while the registry stays the same, and a class registered otherwise is asked again.
TEST_F(HandlerClassesTest, AClassAnswerIsKeptOnlyWhileTheRegistryStaysTheSame) {
  constexpr DWORD kContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
  const std::string probe = Canonical(PROBE_LIBRARY_PATH);
  EXPECT_EQ(HandlerClassAnswers(CLSID_HandlerProbe, kContext, IID_OF(IHandlerProbe)), S_OK);
  EXPECT_EQ(HandlerClassAnswers(CLSID_HandlerProbe, kContext, IID_OF(IPelItem)), E_NOINTERFACE);
  EXPECT_EQ(HandlerClassAnswers(CLSID_HandlerProbe, kContext, IID_OF(IHandlerProbe)), S_OK);

  ASSERT_EQ(CallEntryPoint(probe, "DllUnregisterServer"), S_OK);
  EXPECT_EQ(HandlerClassAnswers(CLSID_HandlerProbe, kContext, IID_OF(IHandlerProbe)),
            REGDB_E_CLASSNOTREG);
  ASSERT_EQ(CallEntryPoint(probe, "DllRegisterServer"), S_OK);
  EXPECT_EQ(HandlerClassAnswers(CLSID_HandlerProbe, kContext, IID_OF(IHandlerProbe)), S_OK);
}

}  // namespace
