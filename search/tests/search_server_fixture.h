// The fixture of the search control's tests with the real database server: the build tree's
// components registered (the web engine learns the page server's scheme from them), a populated
// database with the stock user tree and its cache handler started, on Qt's offscreen platform.
// Objects get names, descriptions and clipping files the way the search reads them.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/ObjectFace.h"
#include "client/StringToGuidMapFace.h"
#include "client/Stringer.h"
#include "pageserver/tests/server_fixture.h"
#include "platform/ui/ui_application.h"
#include "platform/web/view/web_engine.h"
#include "search/Scout/SearchEngineAlpha.h"
#include "testsupport/ui_test.h"

namespace searchtest {

using tamsel::testing::RunUntil;

// One hit of a search: the category or object and its count.
using Hit = std::pair<GUID, int>;

struct SearchOptions {
  bool names = true;
  bool categoryNames = true;
  bool content = true;
};

class SearchServerTest : public pageservertest::PageServerTest {
 protected:
  void SetUp() override {
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    PrepareWebEngine();
    ASSERT_TRUE(EnsureUiApplication());
    PageServerTest::SetUp();
    MakePopulatedDatabase();
  }

  // A new category of the test (known to Known()).
  GUID Category(const GUID& parent, const char* name) {
    const GUID id = NewCategory(parent, name);
    known_.push_back(id);
    return id;
  }
  // A new object filed in the category, named and described.
  GUID Object(const GUID& category, const std::string& name, const std::string& description) {
    const GUID id = NewObjectIn(category);
    known_.push_back(id);
    ObjectFace object(id);
    EXPECT_TRUE(object.SetName(name)) << name;
    if (!description.empty()) Describe(id, description);
    return id;
  }
  static void Describe(const GUID& id, const std::string& description) {
    Stringer text(id);
    EXPECT_TRUE(text.Write(PropID_Description, description));
    EXPECT_EQ(text.object.p->Commit(), S_OK);
  }
  // Makes the object a web clipping whose file holds the HTML (or names the given path).
  void Clip(const GUID& id, const std::string& html, std::string path = "") {
    if (path.empty()) {
      path = home() + "/clip" + std::to_string(++clips_) + ".html";
      std::ofstream(path) << html;
    }
    StringToGuidMapFace clippings{guid(ArkID_ClippingTable)};
    StringToGuidMapFace files{guid(ArkID_UNCToObjMap)};
    ASSERT_TRUE(clippings.IsBound() && files.IsBound());
    EXPECT_EQ(clippings.Map()->Map("isClipping", id), S_OK);
    EXPECT_EQ(files.Map()->Map(path.c_str(), id), S_OK);
    EXPECT_EQ(clippings.Commit(), S_OK);
    EXPECT_EQ(files.Commit(), S_OK);
  }
  // The category cache reads the server again, so it holds what the test made.
  void RefreshCache() {
    Face<IUIArks> tree;
    IUnknown* handler = services_->GetUICategories(ArkID_CategoryTree);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&tree.p)), S_OK);
    handler->Release();
    EXPECT_EQ(tree->RebuildCache(), S_OK);
  }

  // One search by the engine on this thread: the hits, best first, of the test's own categories
  // and objects.
  std::vector<Hit> Search(const std::string& text, SearchOptions options = {},
                          const GUID& excluded = GUID_NULL) {
    SearchJob job;
    job.Reset();
    job.namesAndDescriptions = options.names;
    job.categoryNames = options.categoryNames;
    job.content = options.content;
    job.words = MakeSearchWords(text);
    job.excluded = excluded;
    Face<IGuidList> list;
    list.p = PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
    EXPECT_NE(list.p, nullptr);
    EXPECT_EQ(job.MarshalResultList(list.p), S_OK);
    SearchEngineAlpha engine(&job);
    EXPECT_EQ(engine.Run(), 0);
    std::vector<Hit> hits;
    for (const auto& hit : engine.Hits().Hits())
      if (IsKnown(hit->id)) hits.emplace_back(hit->id, hit->count);
    // The list holds the same, in the same order.
    std::vector<GUID> listed;
    LONG length = 0;
    EXPECT_EQ(list->GetLength(&length), S_OK);
    for (LONG i = 0; i < length; ++i) {
      GUID id = GUID_NULL;
      EXPECT_EQ(list->GetAt(i, &id), S_OK);
      if (IsKnown(id)) listed.push_back(id);
    }
    EXPECT_EQ(listed.size(), hits.size());
    for (size_t i = 0; i < std::min(listed.size(), hits.size()); ++i)
      EXPECT_EQ(listed[i], hits[i].first);
    return hits;
  }

  bool IsKnown(const GUID& id) const {
    return std::find(known_.begin(), known_.end(), id) != known_.end();
  }

  std::vector<GUID> known_;
  int clips_ = 0;
};

}  // namespace searchtest
