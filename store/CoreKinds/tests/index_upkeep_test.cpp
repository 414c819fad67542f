// The name, path and URI handlers of a stored object keeping the indexes of a real server object
// (its type categories populated by CoreKinds, their indexes from NameIndex) current, across a
// close and reopen of the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/PathText.h"
#include "curator/tests/curator_fixture.h"
#include "store/CoreKinds/tests/indexed_server.h"
#include "store/CoreKinds/tests/item_object.h"
#include "store/interfaces/NamingHandlers.h"

namespace {

using corekindstest::IdsOf;
using corekindstest::ItemObject;
using corekindstest::NamesOf;
using Ids = std::vector<GUID>;
using Names = std::vector<std::string>;

constexpr GUID kPathProp = MakeGuid("{F11E0000-5555-4000-8000-000000000001}");
constexpr GUID kUriProp = MakeGuid("{0A110000-6666-4000-8000-000000000002}");

class IndexUpkeepTest : public curatortest::CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(NAMEINDEX_LIBRARY_PATH),
                                              "DllRegisterServer"),
              S_OK);
    ASSERT_TRUE(Populate().ok);
  }

  // Names the stored object, gives it a path and a URI, through the handlers of one item.
  void Describe(const GUID& id, const char* name, const char* path, const char* uri) {
    Face<IPropertySet> set;
    ASSERT_EQ(curator_->PersistenceManager()->OpenObject(nullptr, id, &set.p), S_OK);
    ItemObject item({CLSID_StringHandler, CLSID_Name, CLSID_FileName, CLSID_URIProperty}, set, id);
    std::string n = name, p = path, u = uri;
    EXPECT_EQ(item.Get<IName>()->WriteName(n.data()), S_OK);
    EXPECT_EQ(item.Get<IFilename>()->WritePath(kPathProp, p.data()), S_OK);
    EXPECT_EQ(item.Get<IURIProperty>()->WriteURI(kUriProp, u.data(), 1), S_OK);
  }
};

TEST_F(IndexUpkeepTest, IndexesFindTheObjectAfterReopeningAndFollowItsChanges) {
  const GUID id = NewObject();
  Describe(id, "Quarterly report", "/home/u/docs//q1.html", "http://example.org/q1");
  Reopen();

  EXPECT_EQ(IdsOf(Index(ArkID_NamedObjects), "Quarterly report"), Ids{id});
  EXPECT_EQ(IdsOf(Index(ArkID_URIToObjMap), "http://example.org/q1"), Ids{id});
  // The same file, spelled another way, finds the same object.
  const std::string lookup = PathText::UniversalPath("/home/u//docs/q1.html/");
  EXPECT_EQ(IdsOf(Index(ArkID_UNCToObjMap), lookup.c_str()), Ids{id});

  Describe(id, "Annual report", "/home/u/docs/annual.html", "http://example.org/annual");
  Reopen();

  Face<IStringToGuidMap> names = Index(ArkID_NamedObjects);
  Face<IStringToGuidMap> paths = Index(ArkID_UNCToObjMap);
  Face<IStringToGuidMap> uris = Index(ArkID_URIToObjMap);
  ASSERT_TRUE(names.p && paths.p && uris.p);
  EXPECT_EQ(IdsOf(names, "Quarterly report"), Ids{});
  EXPECT_EQ(NamesOf(names, id), Names{"Annual report"});
  EXPECT_EQ(IdsOf(paths, "/home/u/docs/q1.html"), Ids{});
  EXPECT_EQ(NamesOf(paths, id), Names{"/home/u/docs/annual.html"});
  EXPECT_EQ(IdsOf(uris, "http://example.org/q1"), Ids{});
  EXPECT_EQ(NamesOf(uris, id), Names{"http://example.org/annual"});
}

// ".." after a symbolic link names a file beside the link's target, not beside the link: a path is
// stored as given, and found again through the same normalising function.
TEST_F(IndexUpkeepTest, PathWithDotDotIsStoredAsGivenNotResolvedByText) {
  const GUID id = NewObject();
  Describe(id, "Behind a link", "/home/u//link/../q1.html", "http://example.org/q1");
  Face<IStringToGuidMap> paths = Index(ArkID_UNCToObjMap);
  ASSERT_TRUE(paths.p);
  EXPECT_EQ(NamesOf(paths, id), Names{"/home/u/link/../q1.html"});
  EXPECT_EQ(IdsOf(paths, PathText::UniversalPath("/home//u/link/../q1.html").c_str()), Ids{id});
  EXPECT_EQ(IdsOf(paths, "/home/u/q1.html"), Ids{});
}

}  // namespace
