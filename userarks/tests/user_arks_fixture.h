// The fixture of the UI-categories handler's tests: a server object in this process over the real
// store libraries, PelItem, the name index and the Shelfkeeper library, each registered from its
// own entry points, the database populated and the stock user tree made, so that "The Category
// tree" carries the UI-categories handler as in a real database. The handler is reached the way
// clients reach it: by asking that category for IUIArks.
// Tests compare the cache with what a fresh rebuild would hold (cache_views.h).
#pragma once

#include <string>

#include "Common/COM/CallerThreadHolder.h"
#include "Common/COM/IKeepAlive.h"
#include "client/PelServices.h"
#include "curator/interfaces/CategoryEvents.h"
#include "curator/interfaces/TaskControl.h"
#include "curator/tests/curator_fixture.h"
#include "testsupport/apartments.h"
#include "userarks/tests/cache_views.h"

namespace userarkstest {

class UserArksTest : public curatortest::CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    std::vector<std::string> libraries = curatortest::ComponentLibraries();
    for (const char* path :
         {PELITEM_LIBRARY_PATH, NAMEINDEX_LIBRARY_PATH, SHELFKEEPER_PATH, TIMEKEEPER_PATH}) {
      const std::string library = tamsel::testing::Canonical(path);
      ASSERT_EQ(tamsel::testing::CallEntryPoint(library, "DllRegisterServer"), S_OK) << path;
      libraries.push_back(library);
    }
    // Population looks "Scheduler" up before it makes it, and the scheduler's first load finds
    // no stored schedules in a new database.
    ExpectReport("A COM interface method returned 0x80070057");
    ExpectReport("A COM interface method returned 0x80030002");
    ExpectReport("Failed \"iPropSet\".");
    ASSERT_TRUE(tamsel::testing::PopulateDatabase(libraries).ok);
    ASSERT_TRUE(PelServices().CreateStockUserTree());
    // The first binding of the handler finds no stored cache.
    ExpectReport("ArkCache not present.  Rebuilding.");
  }
  void TearDown() override {
    StopHandler();
    CuratorTest::TearDown();
  }

  // The handler of "The Category tree" (bound, and so loaded or rebuilt, on first use).
  Face<IUIArks> Handler() {
    Face<IUIArks> handler;
    Face<ICategory> tree = Get(ArkID_CategoryTree);
    if (!tree.p ||
        FAILED(tree->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&handler.p))))
      handler.p = nullptr;
    return handler;
  }
  template <class I>
  Face<I> HandlerAs() {
    Face<I> face;
    Face<IUIArks> handler = Handler();
    if (!handler.p || FAILED(handler->QueryInterface(IID_OF(I), reinterpret_cast<void**>(&face.p))))
      face.p = nullptr;
    return face;
  }
  // A new subcategory of the parent with the name; GUID_NULL when it cannot be made.
  GUID NewNamedSubcat(const GUID& parent, const char* name) {
    Face<ICategory> child = NewSubcat(Get(parent), name);
    return child.p ? IdOf(child) : GUID_NULL;
  }
  // Work under Favorites, Shared under Work and under My New Clips, and an object in Shared.
  struct SharedTree {
    GUID work, shared, object;
  };
  SharedTree MakeSharedTree() {
    SharedTree tree{NewNamedSubcat(ArkID_Favorites, "Work"), GUID_NULL, GUID_NULL};
    tree.shared = NewNamedSubcat(tree.work, "Shared");
    EXPECT_EQ(Get(ArkID_MyNewClips)->AddSubcat(tree.shared), S_OK);
    tree.object = NewObject();
    EXPECT_EQ(Get(tree.shared)->AddObject(tree.object), S_OK);
    return tree;
  }
  // Starts the handler: it hears the changes of the categories below its own from now on.
  void StartHandler() {
    Face<ITaskControl> control = HandlerAs<ITaskControl>();
    ASSERT_NE(control.p, nullptr);
    ASSERT_EQ(control->Startup(), S_OK);
    Face<IUnknown> sink;
    Face<ICategory> tree = Get(ArkID_CategoryTree);
    tree->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&sink.p));
    sinkThread_ = CallerThreadHolder::Instance().Find(sink);
    started_ = true;
  }
  // Shuts a started handler down and waits until its caller thread has ended.
  void StopHandler() {
    if (!started_) return;
    started_ = false;
    if (Face<ITaskControl> control = HandlerAs<ITaskControl>(); control.p) {
      EXPECT_EQ(control->Shutdown(), S_OK);
    }
    AwaitSinkThread();
  }
  // Waits until the caller thread of a handler that was shut down has ended, and takes back the
  // references it gave up (its proxy of the category), which are queued for this thread.
  void AwaitSinkThread() {
    if (sinkThread_)
      tamsel::testing::PumpUntil([&] { return sinkThread_->ExitCode() != STILL_ACTIVE; });
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    sinkThread_ = Ptr<CallerThread>();
  }
  // Tells the handler of a property change of a category, as the server's property-change event
  // does.
  void TellPropertyChange(const GUID& objectID, const GUID& propertyID) {
    Face<IObjectPropEvents> sink = HandlerAs<IObjectPropEvents>();
    ASSERT_NE(sink.p, nullptr);
    EXPECT_EQ(sink->OnPropChange(objectID, propertyID), S_OK);
  }

  // Serves the events until the cache equals a fresh rebuild (or 20 s have passed); whether it
  // does, with the differences left reported.
  bool CacheFollowsServer() {
    std::string differences;
    Face<IUIArks> handler = Handler();
    if (AwaitCacheEqualsServer(handler, Server(), &differences)) return true;
    ADD_FAILURE() << differences;
    return false;
  }
  ServerTree Server() {
    return ServerTree{[this](const GUID& id) { return Get(id); }};
  }

  // The stored cache: the bytes of PropID_ArkCache of "The Category tree" ("" when absent).
  std::string StoredCache() { return ReadProperty(ArkID_CategoryTree, PropID_ArkCache); }

  Ptr<CallerThread> sinkThread_;
  bool started_ = false;
};

}  // namespace userarkstest
