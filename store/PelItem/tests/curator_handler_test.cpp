// The server object's in-process handler of the PelItem library, reached by CLSID as clients
// reach it: one handler per apartment, forwarding to a server object registered in this process,
// or reporting that it has none.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/threads.h"
#include "platform/com/remoting.h"
#include "store/CoreKinds/tests/fake_server.h"
#include "store/interfaces/PelItem.h"
#include "store/testing/store_test_fixture.h"

namespace {

using storetest::Ref;
using tamsel::testing::CallEntryPoint;
using tamsel::testing::Canonical;
using tamsel::testing::ClassKey;

const std::string& PelItemPath() {
  static const std::string path = Canonical(PELITEM_LIBRARY_PATH);
  return path;
}

// The server object and its class factory: a root category, a category by id, the forced
// shutdown and the commit point, counting the server objects handed out.
struct AdminServer final : ICurator, ICuratorAdmin, IClassFactory {
  corekindstest::FakeCategory root;
  int made = 0;
  int shutdowns = 0;
  int commitPoints = 0;
  // The server object answers as one whose server is gone, until the factory hands it out again.
  bool gone = false;

  AdminServer() { root.id = ArkID_Root; }
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(ICurator)) {
      *ppv = static_cast<ICurator*>(this);
    } else if (iid == IID_OF(ICuratorAdmin)) {
      *ppv = static_cast<ICuratorAdmin*>(this);
    } else if (iid == IID_OF(IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetCategoryIDed(GUID id, ICategory** out) override {
    *out = nullptr;
    if (gone) return RPC_E_DISCONNECTED;
    *out = id == root.id ? &root : nullptr;
    return *out ? S_OK : E_INVALIDARG;
  }
  HRESULT GetRootCategory(ICategory** out) override { return GetCategoryIDed(ArkID_Root, out); }
  HRESULT MakeAggregatable(IUnknown*, IUnknown** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT CreateBaseCategory(GUID, ICategory** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT ForceShutdown() override {
    ++shutdowns;
    return S_OK;
  }
  HRESULT TakeCommitPoint() override {
    if (gone) return RPC_E_DISCONNECTED;
    ++commitPoints;
    return S_OK;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    ++made;
    gone = false;
    return QueryInterface(iid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

class CuratorHandlerTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(CallEntryPoint(PelItemPath(), "DllRegisterServer"), S_OK);
  }
  // The server object as a client creates it; NULL on failure.
  static IUnknown* CreateCurator(DWORD clsctx = CLSCTX_ALL) {
    IUnknown* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_Curator, nullptr, clsctx, IID_IUnknown,
                                reinterpret_cast<void**>(&made))))
      return nullptr;
    return made;
  }
  // The reports of a handler that could not reach the server.
  static std::string NoServerReport() {
    return "FaceQI<" + GuidToString(IID_OF(ICurator)) + ">::Create: failed to CoCreate " +
           GuidToString(CLSID_Curator);
  }
};

TEST_F(CuratorHandlerTest, RegistrationNamesTheLibraryAsHandlerAndUnregistrationLeavesIt) {
  const std::string handlerKey = ClassKey(CLSID_Curator) + "\\InprocHandler32";
  EXPECT_EQ(tamsel::testing::ReadText(handlerKey, nullptr), PelItemPath());
  EXPECT_EQ(CallEntryPoint(PelItemPath(), "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(tamsel::testing::KeyExists(ClassKey(CLSID_PelItem)));
  EXPECT_EQ(tamsel::testing::ReadText(handlerKey, nullptr), PelItemPath());
}

// Without a registered server the handler is made all the same: one per single-threaded
// apartment, each trying to reach the server once.
TEST_F(CuratorHandlerTest, OneHandlerPerSingleThreadedApartment) {
  Ref<IUnknown> first(CreateCurator());
  Ref<IUnknown> again(CreateCurator());
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), again.get());
  EXPECT_EQ(CountLogged(NoServerReport()), 1);

  IUnknown* other = nullptr;
  bool otherSame = true;
  std::thread thread([&] {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    Ref<IUnknown> a(CreateCurator());
    Ref<IUnknown> b(CreateCurator());
    other = a.get();
    otherSame = a && a.get() == b.get();
    a.Reset();
    b.Reset();
    CoUninitialize();
  });
  thread.join();
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(otherSame);
  EXPECT_NE(other, first.get());
  EXPECT_EQ(CountLogged(NoServerReport()), 2);

  // After the last release the thread's next creation makes a new handler.
  first.Reset();
  again.Reset();
  Ref<IUnknown> fresh(CreateCurator());
  ASSERT_TRUE(fresh);
  EXPECT_EQ(CountLogged(NoServerReport()), 3);
}

TEST_F(CuratorHandlerTest, AnIidTheHandlerDoesNotAnswerIsRefusedAndReported) {
  Ref<IUnknown> handler(CreateCurator());
  ASSERT_TRUE(handler);
  const IID kMarshal = MakeGuid("{00000003-0000-0000-C000-000000000046}");
  void* marshal = reinterpret_cast<void*>(1);
  EXPECT_EQ(handler->QueryInterface(kMarshal, &marshal), E_NOINTERFACE);
  EXPECT_EQ(marshal, nullptr);
  EXPECT_EQ(CountLogged("CuratorHandler::QueryInterface: was queried for IID " +
                        GuidToString(kMarshal) + "."),
            1);
  Ref<ICuratorAdmin> admin;
  EXPECT_EQ(handler->QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(admin.Out())),
            S_OK);
  Ref<IUnknown> identity;
  ASSERT_EQ(admin->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity.Out())), S_OK);
  EXPECT_EQ(identity.get(), handler.get());
}

TEST_F(CuratorHandlerTest, WithoutAServerEveryCallFailsAndIsReported) {
  Ref<ICurator> handler;
  ASSERT_EQ(CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_ALL, IID_OF(ICurator),
                             reinterpret_cast<void**>(handler.Out())),
            S_OK);
  ICategory* category = nullptr;
  IUnknown* unknown = nullptr;
  struct Case {
    const char* method;
    std::function<HRESULT()> call;
  };
  const Case cases[] = {
      {"GetCategoryIDed", [&] { return handler->GetCategoryIDed(ArkID_Root, &category); }},
      {"GetRootCategory", [&] { return handler->GetRootCategory(&category); }},
      {"MakeAggregatable", [&] { return handler->MakeAggregatable(nullptr, &unknown); }},
      {"CreateBaseCategory", [&] { return handler->CreateBaseCategory(ArkID_Root, &category); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), E_FAIL) << c.method;
    EXPECT_EQ(CountLogged(std::string("CuratorHandler::") + c.method + ": theCurator==NULL."), 1)
        << c.method;
  }
  Ref<ICuratorAdmin> admin;
  ASSERT_EQ(handler->QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(admin.Out())),
            S_OK);
  EXPECT_EQ(admin->ForceShutdown(), E_FAIL);
  EXPECT_EQ(CountLogged("CuratorHandler::ForceShutdown: adminFace==NULL."), 1);
  EXPECT_EQ(admin->TakeCommitPoint(), E_FAIL);
  EXPECT_EQ(CountLogged("CuratorHandler::TakeCommitPoint: adminFace==NULL."), 1);
}

// The server object registered by this process as a local server: the handler (asked for alone,
// since CLSCTX_ALL would find the registered class object first) reaches it and forwards.
TEST_F(CuratorHandlerTest, TheHandlerForwardsToTheServer) {
  AdminServer server;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_Curator, static_cast<IClassFactory*>(&server),
                                  CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  {
    Ref<ICurator> handler;
    ASSERT_EQ(CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_INPROC_HANDLER, IID_OF(ICurator),
                               reinterpret_cast<void**>(handler.Out())),
              S_OK);
    EXPECT_NE(handler.get(), static_cast<ICurator*>(&server));
    EXPECT_EQ(server.made, 1);

    ICategory* root = nullptr;
    EXPECT_EQ(handler->GetRootCategory(&root), S_OK);
    EXPECT_EQ(root, static_cast<ICategory*>(&server.root));
    ICategory* none = reinterpret_cast<ICategory*>(1);
    const GUID kOther = MakeGuid("{5A5A0003-0000-4000-8000-00000000C0DE}");
    EXPECT_EQ(handler->GetCategoryIDed(kOther, &none), E_INVALIDARG);
    IUnknown* aggregatable = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(handler->MakeAggregatable(nullptr, &aggregatable), E_NOTIMPL);
    EXPECT_EQ(aggregatable, nullptr);

    Ref<ICuratorAdmin> admin;
    ASSERT_EQ(handler->QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(admin.Out())),
              S_OK);
    EXPECT_EQ(admin->TakeCommitPoint(), S_OK);
    EXPECT_EQ(server.commitPoints, 1);
    EXPECT_EQ(admin->ForceShutdown(), S_OK);
    EXPECT_EQ(admin->ForceShutdown(), S_OK);
    EXPECT_EQ(server.shutdowns, 2);
  }
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(CountLogged("CuratorHandler::"), 0);
}

// Regression: the handler kept its connection to a server that had gone (killed, crashed or
// stopped), so every client of the process failed for good. A call that finds it gone connects
// again and is made once more; a handler that found no server tries again after a while.
TEST_F(CuratorHandlerTest, AServerFoundGoneIsConnectedToAgainAndTheCallMadeOnceMore) {
  Ref<ICurator> handler;
  ASSERT_EQ(CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_INPROC_HANDLER, IID_OF(ICurator),
                             reinterpret_cast<void**>(handler.Out())),
            S_OK);
  ICategory* root = nullptr;
  EXPECT_EQ(handler->GetRootCategory(&root), E_FAIL) << "no server yet";

  AdminServer server;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_Curator, static_cast<IClassFactory*>(&server),
                                  CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  EXPECT_EQ(handler->GetRootCategory(&root), E_FAIL) << "tried again only after a while";
  Sleep(1100);
  EXPECT_EQ(handler->GetRootCategory(&root), S_OK);
  EXPECT_EQ(server.made, 1);

  server.gone = true;
  EXPECT_EQ(handler->GetRootCategory(&root), S_OK);
  EXPECT_EQ(root, static_cast<ICategory*>(&server.root));
  EXPECT_EQ(server.made, 2);
  EXPECT_EQ(CountLogged("CuratorHandler: the server was found gone; connecting again."), 1);
  Ref<ICuratorAdmin> admin;
  ASSERT_EQ(handler->QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(admin.Out())),
            S_OK);
  EXPECT_EQ(admin->ForceShutdown(), S_OK);
  EXPECT_EQ(server.shutdowns, 1);
  // A commit point is never asked of a server connected to anew: it would not hold what the
  // lost one did.
  server.gone = true;
  EXPECT_EQ(admin->TakeCommitPoint(), RPC_E_DISCONNECTED);
  EXPECT_EQ(server.made, 2);
  EXPECT_EQ(server.commitPoints, 0);

  // Gone, and no server to be had: the failure comes back.
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  server.gone = true;
  EXPECT_EQ(handler->GetRootCategory(&root), RPC_E_DISCONNECTED);
}

}  // namespace
