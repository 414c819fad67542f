// The fixture of the UI-categories handler's tests: a server object in this process over the real
// store libraries, PelItem, the name index and the Shelfkeeper library, each registered from its
// own entry points, the database populated and the stock user tree made, so that "The Category
// tree" carries the UI-categories handler as in a real database. The handler is reached the way
// clients reach it: by asking that category for IUIArks.
//
// Helpers describe the cache (every entry, read through ICacheEntry) and what a fresh rebuild
// would hold (read from the server's categories), in one text form, so that tests compare them.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/COM/CallerThreadHolder.h"
#include "Common/COM/IKeepAlive.h"
#include "client/AccessRights.h"
#include "client/PelServices.h"
#include "client/ResourceProperty.h"
#include "client/StockIds.h"
#include "curator/interfaces/CategoryEvents.h"
#include "curator/interfaces/TaskControl.h"
#include "curator/tests/curator_fixture.h"
#include "testsupport/apartments.h"
#include "userarks/interfaces/UIArks.h"

namespace userarkstest {

// What an entry enumerator yields: the GUIDs of the entries it answers, in order, and how many
// GUIDs of its set the cache has no entry for (categories outside the cached tree).
struct Walked {
  std::vector<GUID> ids;
  int outside = 0;
};

inline Walked EntryIds(ICacheEntryEnum* walk) {
  Walked walked;
  while (walk && walk->HasMore() == S_OK) {
    ICacheEntry* next = nullptr;
    HRESULT hr = walk->GetNext(&next);
    if (hr == E_UNEXPECTED) {
      ++walked.outside;
      continue;
    }
    if (FAILED(hr) || !next) break;
    GUID id{};
    next->GetID(&id);
    next->Release();
    walked.ids.push_back(id);
  }
  if (walk) walk->Release();
  return walked;
}

inline std::string IdList(std::vector<GUID> ids, bool sorted) {
  if (sorted) std::sort(ids.begin(), ids.end(), GuidLess());
  std::string text;
  for (const GUID& id : ids) text += " " + GuidToString(id);
  return text;
}

inline std::string SetText(const Walked& walked) {
  return IdList(walked.ids, true) + " outside " + std::to_string(walked.outside);
}

// One category as the cache describes it: name, parents, subcategories (both sorted), objects in
// order, rights and icon.
inline std::string DescribeEntry(ICacheEntry* entry) {
  char* name = nullptr;
  entry->GetName(&name);
  std::string text = std::string("name \"") + (name ? name : "") + "\"";
  CoTaskMemFree(name);
  ICacheEntryEnum* walk = nullptr;
  entry->ListParents(&walk);
  text += " parents" + SetText(EntryIds(walk));
  walk = nullptr;
  entry->ListSubcats(&walk);
  text += " subcats" + SetText(EntryIds(walk));
  text += " objects";
  IGuidList* objects = nullptr;
  if (SUCCEEDED(entry->ListObjects(&objects)) && objects) {
    LONG length = 0;
    objects->GetLength(&length);
    for (LONG i = 0; i < length; ++i) {
      GUID id{};
      objects->GetAt(i, &id);
      text += " " + GuidToString(id);
    }
    objects->Release();
  }
  SuggestedRights rights{};
  if (entry->GetRights(&rights) == S_OK)
    text += " rights " + GuidToString(rights.ownerID) + " " + std::to_string(rights.rights);
  GUID icon = GUID_NULL;
  entry->GetIcon(&icon);
  if (icon != GUID_NULL) text += " icon " + GuidToString(icon);
  return text;
}

class UserArksTest : public curatortest::CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    std::vector<std::string> libraries = curatortest::ComponentLibraries();
    for (const char* path : {PELITEM_LIBRARY_PATH, NAMEINDEX_LIBRARY_PATH, SHELFKEEPER_PATH}) {
      const std::string library = tamsel::testing::Canonical(path);
      ASSERT_EQ(tamsel::testing::CallEntryPoint(library, "DllRegisterServer"), S_OK) << path;
      libraries.push_back(library);
    }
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

  // The whole cache: one line per entry, in GUID order.
  std::map<GUID, std::string, GuidLess> CacheView(IUIArks* handler) {
    std::map<GUID, std::string, GuidLess> view;
    std::vector<GUID> pending{ArkID_CategoryTree};
    while (!pending.empty()) {
      GUID id = pending.back();
      pending.pop_back();
      if (view.count(id)) continue;
      Face<ICacheEntry> entry;
      if (FAILED(handler->GetCacheEntry(id, &entry.p)) || !entry.p) continue;
      view[id] = DescribeEntry(entry);
      ICacheEntryEnum* walk = nullptr;
      entry->ListSubcats(&walk);
      for (const GUID& child : EntryIds(walk).ids) pending.push_back(child);
    }
    return view;
  }
  // What a fresh rebuild holds: every category below "The Category tree", from the server.
  std::map<GUID, std::string, GuidLess> ServerView() {
    std::set<GUID, GuidLess> tree;
    std::vector<GUID> pending{ArkID_CategoryTree};
    while (!pending.empty()) {
      GUID id = pending.back();
      pending.pop_back();
      Face<ICategory> category = Get(id);
      if (!category.p || !tree.insert(id).second) continue;
      for (const GUID& child : Subcats(category)) pending.push_back(child);
    }
    auto inTree = [&](const std::vector<GUID>& ids) {
      Walked walked;
      for (const GUID& id : ids) {
        if (tree.count(id))
          walked.ids.push_back(id);
        else
          ++walked.outside;
      }
      return walked;
    };
    std::map<GUID, std::string, GuidLess> view;
    for (const GUID& id : tree) {
      Face<ICategory> category = Get(id);
      std::string text = "name \"" + NameOf(category) + "\" parents" +
                         SetText(inTree(Parents(category))) + " subcats" +
                         SetText(inTree(Subcats(category))) + " objects" +
                         IdList(Objects(category), false);
      AccessRights rights(id);
      if (rights.IsLoaded() && rights.HasRights())
        text += " rights " + GuidToString(rights.Rights().ownerID) + " " +
                std::to_string(rights.Rights().rights);
      GUID icon = ResourceProperty(id).GetResourceID(ResTypeID_Icon);
      if (icon != GUID_NULL) text += " icon " + GuidToString(icon);
      view[id] = text;
    }
    return view;
  }
  // Serves the events until the cache equals a fresh rebuild (or 20 s have passed); whether it
  // does.
  bool CacheFollowsServer() {
    Face<IUIArks> handler = Handler();
    const DWORD start = GetTickCount();
    std::map<GUID, std::string, GuidLess> expected = ServerView();
    for (;;) {
      if (CacheView(handler) == expected) return true;
      if (GetTickCount() - start > 20000) break;
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      Sleep(1);
    }
    std::map<GUID, std::string, GuidLess> cache = CacheView(handler);
    for (const auto& [id, text] : expected)
      if (cache[id] != text)
        ADD_FAILURE() << GuidToString(id) << "\n  server: " << text << "\n  cache:  " << cache[id];
    for (const auto& [id, text] : cache)
      if (!expected.count(id)) ADD_FAILURE() << GuidToString(id) << " only cached: " << text;
    return false;
  }

  // The stored cache: the bytes of PropID_ArkCache of "The Category tree" ("" when absent).
  std::string StoredCache() {
    Face<IPropertySet> set;
    if (FAILED(curator_->PersistenceManager()->OpenObject(nullptr, ArkID_CategoryTree, &set.p)))
      return "";
    Face<IProperty> property;
    if (FAILED(set->OpenProperty(PropID_ArkCache, &property.p)) || !property.p) return "";
    std::string bytes;
    char chunk[4096];
    ULONG read = 0;
    while (SUCCEEDED(property->Read(chunk, sizeof chunk, &read)) && read > 0)
      bytes.append(chunk, read);
    return bytes;
  }

  Ptr<CallerThread> sinkThread_;
  bool started_ = false;
};

}  // namespace userarkstest
