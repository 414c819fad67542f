// The client services over objects and categories: names, categories, access rights, string
// properties, the stock tree, the user's profile category, per-user layouts, category profiles,
// the name binder and the summary set-up, over a server object in this process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Common/RegistryKey.h"
#include "Common/tests/memory_stream.h"
#include "client/AccessRights.h"
#include "client/ArkProfile.h"
#include "client/HtmlSummary/SummaryCreation.h"
#include "client/NamePropBinder.h"
#include "client/ObjectFace.h"
#include "client/PelItemFace.h"
#include "client/PelServices.h"
#include "client/PerUserLayout.h"
#include "client/ResourceProperty.h"
#include "client/Stringer.h"
#include "client/UserProfileArk.h"
#include "client/tests/object_faces_fixture.h"

namespace clienttest {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Checks the client services one by one against a server object living in the test's own process,
// so a test can look at stored categories, logged reports and fired changes directly. The usual
// path is to build a shelf or the stock tree, change it through one service instance, and read it
// back through a fresh instance or the fixture's helpers, so that stored state is tested and not
// what an instance remembers. Several tests declare the reports they expect before the step that
// causes them.
constexpr char kNoName[] = "(unable to find name)";

TEST_F(ObjectFacesTest, NamesOfCategoriesAndObjects) {
  Face<ICategory> shelf = NewSubcat(Root(), "Shelf");
  PelServices services;
  EXPECT_EQ(services.GetObjectName(IdOf(shelf), 2), "Shelf");
  EXPECT_EQ(PelServices::GetCategoryName(services.GetCategory(IdOf(shelf))), "Shelf");
  // An empty interface gives the placeholder text, so callers can show the result without testing
  // the pointer first.
  EXPECT_EQ(PelServices::GetCategoryName(Interface<ICategory>()), kNoName);

  ObjectFace object;
  ASSERT_FALSE(object.CreateNew(IdOf(shelf)).IsEmpty());
  // An object without a name gives the same placeholder. Stringer behaves differently: below it
  // returns an empty string for a description that was never written.
  EXPECT_EQ(services.GetObjectName(object.id, 1), kNoName);
  EXPECT_TRUE(Stringer(object.id).Write(PropID_Name, "Named"));
  EXPECT_EQ(services.GetObjectName(object.id, 1), "Named");
  EXPECT_EQ(Stringer(object.id).Read(PropID_Name), "Named");
  EXPECT_EQ(Stringer(object.id).Read(PropID_Description), "");
  // Writing to the null id is refused with false and does not throw.
  EXPECT_FALSE(Stringer(GUID_NULL).Write(PropID_Name, "x"));

  // A category that exists is given back as it is, whatever name is asked for.
  Interface<ICategory> same = services.CreateCategory(IdOf(shelf), ArkID_Root, "Other name");
  EXPECT_EQ(PelServices::GetCategoryName(same), "Shelf");
  // No category has this id yet, so CreateCategory makes one with exactly this id under the given
  // parent, as the shelf's list of subcategories shows.
  const GUID fresh = MakeGuid("{C0FFEE00-0000-4000-8000-000000000001}");
  Interface<ICategory> made = services.CreateCategory(fresh, IdOf(shelf), "Fresh");
  EXPECT_EQ(PelServices::GetCategoryName(made), "Fresh");
  EXPECT_THAT(Subcats(shelf), ElementsAre(fresh));
  EXPECT_TRUE(services.GetCategory(GUID_NULL).IsEmpty());
  EXPECT_EQ(services.GetUICategories(IdOf(shelf)), nullptr);
}

TEST_F(ObjectFacesTest, ParentListAndResourcesOfAnObject) {
  Face<ICategory> shelf = NewSubcat(Root(), "Shelf");
  ObjectFace object;
  ASSERT_FALSE(object.CreateNew(IdOf(shelf)).IsEmpty());
  // The parent list is read from the object's side; its first entry must be the category the
  // object was created in.
  FaceQI<IGuidList> parents = PelItemFace(guid(object.id)).GetParentList();
  ASSERT_FALSE(parents.IsEmpty());
  GUID first = GUID_NULL;
  ASSERT_EQ(parents->GetAt(0, &first), S_OK);
  EXPECT_EQ(first, IdOf(shelf));

  // Two different ids, so that a lookup by type can be told from a lookup by value: asking for the
  // resource id as if it were a type must give the null id.
  const GUID type = MakeGuid("{7E570001-0000-4000-8000-000000000000}");
  const GUID resource = MakeGuid("{7E570002-0000-4000-8000-000000000000}");
  FaceQI<IResourceLocator> locator;
  ASSERT_TRUE(object.GetHandler(ArkID_ResourceMap, locator));
  ASSERT_EQ(locator->SetResource(type, resource), S_OK);
  // Made after SetResource, so the reader has to find what the locator stored on the object.
  ResourceProperty resources(object.id);
  EXPECT_EQ(resources.GetResourceID(type), resource);
  EXPECT_EQ(resources.GetResourceID(resource), GUID_NULL);
}

TEST_F(ObjectFacesTest, AccessRightsAreStoredOnlyWhenTheyChange) {
  Face<ICategory> shelf = NewSubcat(Root(), "Shelf");
  const GUID id = IdOf(shelf);
  {
    AccessRights read(id);
    // Loading succeeds even though nothing is stored, so IsLoaded and HasRights answer different
    // questions and a caller needs both.
    EXPECT_TRUE(read.IsLoaded());
    EXPECT_FALSE(read.HasRights());
  }
  {
    // The block above has ended the first reader, so anything it might write at its end would be
    // visible here.
    AccessRights stillNone(id);  // only read: nothing was written
    EXPECT_FALSE(stillNone.HasRights());
  }
  const GUID owner = MakeGuid("{0E0E0E0E-0000-4000-8000-000000000001}");
  AccessRights::SetRightsOf(id, SuggestedRights{owner, 0x76});
  AccessRights stored(id);
  ASSERT_TRUE(stored.HasRights());
  EXPECT_EQ(stored.Rights().ownerID, owner);
  EXPECT_EQ(stored.Rights().rights, 0x76);
  // The new value replaces the old one. Merging the bits would give 0x76 | 0x10 = 0x76, and the
  // check below wants 0x10.
  AccessRights::SetRightsOf(id, SuggestedRights{owner, 0x10});
  EXPECT_EQ(AccessRights(id).Rights().rights, 0x10);
}

// Each stock category with its parent and name, as the tree is made.
struct StockEntry {
  GUID id, parent;
  const char* name;
};
// A parent stands before its children here, apart from the root, which is not listed.
const StockEntry kTree[] = {
    {ArkID_User, ArkID_Root, "User"},
    {ArkID_UserProfiles, ArkID_User, "User Profiles"},
    {ArkID_VisibleObjects, ArkID_User, "Visible Objects"},
    {ArkID_CategoryTree, ArkID_VisibleObjects, "The Category tree"},
    {ArkID_Favorites, ArkID_CategoryTree, "Favorites"},
    {ArkID_RemovedItems, ArkID_CategoryTree, "Removed Items"},
    {ArkID_MyNewClips, ArkID_CategoryTree, "My New Clips"},
    {ArkID_BitBucket, ArkID_Root, "Bit Bucket"},
    {ArkID_Version, ArkID_Root, "Version"},
};

TEST_F(ObjectFacesTest, StockTreeIsMadeOnceWithHandlersRightsAndVersion) {
  // A stock category that exists already keeps its name and parent.
  Face<ICategory> elsewhere = NewSubcat(Root(), "Elsewhere");
  Face<ICategory> bucket;
  // The bit bucket is made first, with its stock id but under another parent and name, so the
  // stock tree has to accept it as it is.
  ASSERT_EQ(elsewhere->CreateSubcatIDed(ArkID_BitBucket, &bucket.p), S_OK);
  bucket->SetName("My bucket");

  // Both runs must meet the same expectations. A second run that added a parent, handler or
  // subcategory again would break the exact lists below.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_TRUE(PelServices().CreateStockUserTree());
    for (const StockEntry& entry : kTree) {
      Face<ICategory> category = Get(entry.id);
      // Fatal, because the checks that follow use the category.
      ASSERT_TRUE(category.p) << entry.name;
      if (entry.id == ArkID_BitBucket) {
        EXPECT_EQ(NameOf(category), "My bucket");
        EXPECT_THAT(Parents(category), ElementsAre(IdOf(elsewhere)));
      } else {
        EXPECT_EQ(NameOf(category), entry.name);
        EXPECT_THAT(Parents(category), ElementsAre(entry.parent));
      }
    }
    EXPECT_THAT(Handlers(Get(ArkID_CategoryTree)), ElementsAre(CLSID_UiArkHandler));
    EXPECT_THAT(Handlers(Get(ArkID_UserProfiles)), ElementsAre(CLSID_StringToGuidMap));
    EXPECT_THAT(Handlers(Get(ArkID_VisibleObjects)), ElementsAre(CLSID_RemovedItemHandler));
    const std::pair<GUID, LONG> rights[] = {
        {ArkID_CategoryTree, 0x10}, {ArkID_Favorites, 0x76}, {ArkID_RemovedItems, 0x20}};
    for (const auto& [id, bits] : rights) {
      AccessRights stored(id);
      EXPECT_TRUE(stored.HasRights());
      EXPECT_EQ(stored.Rights().ownerID, OwnerID_Stock);
      EXPECT_EQ(stored.Rights().rights, bits);
    }
    EXPECT_EQ(Stringer(ArkID_Version).Read(PropID_Version), "2.0");
  }
  // The order is left open here, but the set is exact: three children after two runs, none of them
  // doubled.
  EXPECT_THAT(Subcats(Get(ArkID_CategoryTree)),
              UnorderedElementsAre(ArkID_Favorites, ArkID_RemovedItems, ArkID_MyNewClips));
}

TEST_F(ObjectFacesTest, StockTreeWithoutMyNewClipsIsIncomplete) {
  // These three reports belong to the failing creation and are declared before it happens.
  ExpectReport("A COM interface method returned");
  ExpectReport("Failed \"iMyNewClips\".");
  ExpectReport("An undescribed exception was caught creating a subcat.");
  // A stored object that is no category holds the id of "My New Clips".
  Face<IPropertySet> squatter;
  // The id is taken by a plain property set, so it can neither be opened as a category nor given
  // to a new one.
  ASSERT_EQ(curator_->PersistenceManager()->CreateObject(nullptr, ArkID_MyNewClips, &squatter.p),
            S_OK);
  // The test lets go of its own reference, so what stands in the way is the stored object.
  squatter.Release();
  EXPECT_FALSE(PelServices().CreateStockUserTree());
  // A false result does not mean an empty tree: Favorites exists although My New Clips could not
  // be made.
  EXPECT_TRUE(Get(ArkID_Favorites).p);
}

// The login name is given by the test.
class NamedProfile : public UserProfileArk {
 public:
  explicit NamedProfile(std::string login) : login_(std::move(login)) {}

 protected:
  // The base class asks this virtual method for the name, which lets a test choose a user without
  // depending on the account it runs under.
  std::string LoginName() const override { return login_; }

 private:
  std::string login_;
};

TEST_F(ObjectFacesTest, ProfileCategoryIsMappedUnderTheUsersNameOnce) {
  ExpectReport("Could not locate the user profile category");
  NamedProfile first("someone");
  Interface<ICategory> profile = first.GetProfileArk();  // the stock tree is made on the way
  ASSERT_FALSE(profile.IsEmpty());
  EXPECT_EQ(NameOf(profile.p), "someone");
  // The profile category was missing once, on the first request; the count is checked again at the
  // end to show that later requests found it.
  EXPECT_EQ(CountLogged("Could not locate the user profile category"), 1);
  // The profile must be reachable in two ways, as a subcategory of User Profiles and through the
  // name map kept there, and both must lead to the same id.
  EXPECT_THAT(Subcats(Get(ArkID_UserProfiles)), ElementsAre(first.profileId));
  EXPECT_THAT(IdsOf(ArkID_UserProfiles, "someone"), ElementsAre(first.profileId));

  NamedProfile second("someone");
  // A second instance with the same login must find the mapped id and not make another category.
  second.EnsureProfile();
  EXPECT_EQ(second.profileId, first.profileId);
  // An empty login name falls back to "Default", for the category's name as well as for userName.
  NamedProfile anonymous("");
  EXPECT_EQ(NameOf(anonymous.GetProfileArk().p), "Default");
  EXPECT_EQ(anonymous.userName, "Default");
  // Two profiles, "someone" and "Default". The real login is used only after this count, since it
  // may add a third.
  EXPECT_EQ(Subcats(Get(ArkID_UserProfiles)).size(), 2u);
  EXPECT_EQ(CountLogged("Could not locate the user profile category"), 1);
  EXPECT_FALSE(UserProfileArk().GetProfileArk().IsEmpty());  // the real login name
}

class TestLayout : public LayoutAccessor {
 public:
  using LayoutAccessor::LayoutAccessor;
  // Read and Write are left empty so that nothing but the test itself moves bytes through the
  // streams.
  void Read() override {}
  void Write() override {}
};

TEST_F(ObjectFacesTest, LayoutPropertyIsReadOnlyOnceWritten) {
  ExpectReport("A COM interface method returned 0x80070057");  // the layouts category is made
  ASSERT_TRUE(PelServices().CreateStockUserTree());
  const GUID layoutId = MakeGuid("{1A1A0001-0000-4000-8000-000000000000}");
  const GUID propID = MakeGuid("{1A1A0002-0000-4000-8000-000000000000}");
  PerUserLayout layout(layoutId);
  {
    TestLayout firstRun(propID, layout);
    // Before anything is written there is no read stream, and a caller has to treat null as a
    // first run.
    EXPECT_EQ(firstRun.GetReadStream(), nullptr);
  }
  {
    // The writer lives in its own block, so it has ended before the property is read again.
    TestLayout writer(propID, layout);
    IStream* stream = writer.GetWriteStream();
    ASSERT_NE(stream, nullptr);
    ULONG written = 0;
    ASSERT_EQ(stream->Write("layout", 6, &written), S_OK);
  }
  // A new layout with the same id, so the bytes have to come from the store and not from the first
  // layout object.
  PerUserLayout again(layoutId);
  TestLayout reader(propID, again);
  IStream* stream = reader.GetReadStream();
  ASSERT_NE(stream, nullptr);
  char bytes[16] = {};
  ULONG read = 0;
  // The buffer holds 16 bytes but 6 are stored. IStream::Read may report a short read with
  // S_FALSE, so the check accepts any success code and the count gives the length.
  ASSERT_TRUE(SUCCEEDED(stream->Read(bytes, sizeof bytes, &read)));
  EXPECT_EQ(std::string(bytes, read), "layout");
  Interface<ICategory> profile = again.profile.GetProfileArk();
  // Shows where layouts are kept: the user's profile category holds the layouts category, and that
  // holds one object with the layout's id.
  EXPECT_THAT(Subcats(profile.p), ElementsAre(ArkID_UserLayouts));
  EXPECT_THAT(Objects(Get(ArkID_UserLayouts)), ElementsAre(layoutId));
}

// The size adds up as five words of 4 bytes, which is 20, plus the 16 bytes of one id, which makes
// 36.
TEST_F(ObjectFacesTest, FreshProfileOfOneCategoryIs36Bytes) {
  commontest::MemoryStream stream;
  FacePtr<ArkProfile> profile(new ArkProfile(ArkID_Favorites));
  ASSERT_TRUE(profile->Store(&stream));
  std::string expected;
  for (uint32_t word : {1u, 2u, 0u, 0u, 1u})
    expected.append(reinterpret_cast<const char*>(&word), 4);
  expected.append(reinterpret_cast<const char*>(&ArkID_Favorites), 16);
  EXPECT_EQ(std::string(stream.bytes.begin(), stream.bytes.end()), expected);
  EXPECT_EQ(stream.bytes.size(), 36u);
  // The id starts at offset 20, right after the words. The expected text above is copied from
  // memory and follows the machine's byte order, so these literal bytes pin the order down.
  EXPECT_EQ(expected.substr(20, 4), std::string("\xF7\x85\xCE\x0C", 4)) << "little-endian";
}

TEST_F(ObjectFacesTest, NameBinderAnnouncesAChangedName) {
  Face<ICategory> shelf = NewSubcat(Root(), "Shelf");
  ObjectFace object;
  ASSERT_FALSE(object.CreateNew(IdOf(shelf)).IsEmpty());
  NamePropBinder binder(object.id);
  EXPECT_TRUE(binder.CanReach());
  // Creating the object may already have fired changes, so the list is cleared to count just those
  // that SetName causes.
  host_.fired.clear();
  EXPECT_TRUE(binder.SetName("First"));
  EXPECT_EQ(binder.GetName(), "First");
  EXPECT_EQ(NameOfObject(object.id), "First");
  // The change is announced at the category that holds the object, with the object's id as its
  // subject.
  EXPECT_EQ(host_.Count(IdOf(shelf), curatortest::ChangeKind::PropChange, object.id), 1);
  EXPECT_TRUE(binder.SetName("First"));  // unchanged: nothing announced
  EXPECT_EQ(host_.Count(IdOf(shelf), curatortest::ChangeKind::PropChange, object.id), 1);
  EXPECT_FALSE(NamePropBinder().CanReach());
}

TEST_F(ObjectFacesTest, SummarySetUpReadsTheStyleKey) {
  ExpectReport("retrieving the Summary Registry key");
  {
    SummaryCreation missing;
    // Without the key the set-up is still usable: both paths are empty and the home category is
    // the Category tree.
    EXPECT_EQ(missing.styleSheet, "");
    EXPECT_EQ(missing.imageRoot, "");
    EXPECT_EQ(missing.homeCategory, ArkID_CategoryTree);
    EXPECT_EQ(CountLogged("retrieving the Summary Registry key"), 1);
  }
  RegistryKey style;
  style.Create(HKEY_LOCAL_MACHINE, "Software\\Orvale\\Style", KEY_ALL_ACCESS);
  style.SetString("summaryCSS", "/usr/share/tamsel/summary.css");
  SummaryCreation present;
  EXPECT_EQ(present.styleSheet, "/usr/share/tamsel/summary.css");
  // Only summaryCSS was written. A missing value under an existing key leaves the field empty and
  // adds no report, so the count stays at 1.
  EXPECT_EQ(present.imageRoot, "");
  EXPECT_EQ(CountLogged("retrieving the Summary Registry key"), 1);
}

}  // namespace
}  // namespace clienttest
