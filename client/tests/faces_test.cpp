// The client faces onto the server, its categories and the store, with a server object in this
// process reached by CLSID as clients reach it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/CategoryFace.h"
#include "client/CuratorFace.h"
#include "client/GuidListFace.h"
#include "client/PelItemFace.h"
#include "client/PelServices.h"
#include "client/PropEventCrier.h"
#include "client/PropertySetFace.h"
#include "client/StringToGuidMapFace.h"
#include "curator/tests/curator_fixture.h"

namespace curatortest {
namespace {

// A category whose GetName fails with a chosen status, counting the calls.
class FailingName final : public ICategory {
 public:
  // The status is fixed for the life of the object, so each attempt of a caller fails in the same
  // way and the number of calls shows whether it tried again.
  explicit FailingName(HRESULT answer) : answer_(answer) {}
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constants because the object lives on the test's stack: a Release must not
  // delete it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetID(GUID*) override { return E_NOTIMPL; }
  HRESULT GetName(char** out) override {
    ++calls;
    *out = nullptr;
    return answer_;
  }
  // The remaining methods only fill out the interface. Each answers E_NOTIMPL, so a face that
  // relied on one of them would get a failure.
  HRESULT SetName(const char*) override { return E_NOTIMPL; }
  HRESULT ListDecreed(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT AddObject(GUID) override { return E_NOTIMPL; }
  HRESULT ForgetObject(GUID) override { return E_NOTIMPL; }
  HRESULT ListParents(ICategoryEnum**) override { return E_NOTIMPL; }
  HRESULT ListParentSet(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT ListSubcats(ICategoryEnum**) override { return E_NOTIMPL; }
  HRESULT CreateSubcat(ICategory**) override { return E_NOTIMPL; }
  HRESULT CreateSubcatIDed(GUID, ICategory**) override { return E_NOTIMPL; }
  HRESULT AddSubcat(GUID) override { return E_NOTIMPL; }
  HRESULT ForgetSubcat(GUID) override { return E_NOTIMPL; }
  HRESULT AddHandler(CLSID) override { return E_NOTIMPL; }
  HRESULT RemoveHandler(CLSID) override { return E_NOTIMPL; }
  HRESULT ListHandlers(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT GetHandlerClsid(IID, LONG, CLSID*) override { return E_NOTIMPL; }
  HRESULT QueryHandler(IID, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT AggregateHandler(GUID, IID, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT Reserved(LONG) override { return E_NOTIMPL; }
  // Public so that the test can read it after the face has made its calls.
  int calls = 0;

 private:
  HRESULT answer_;
};

using FacesTest = CuratorTest;

TEST_F(FacesTest, CategoryFaceFindsCreatesAndNames) {
  ExpectReport("A COM interface method returned 0x80070057");  // lookups of what is not there
  const guid unknown("{3C5E7A91-B2D4-4F06-8A1C-E3F5A7B9C1D2}");
  // Without a parent the constructor only looks the category up. An unknown id leaves the face
  // empty, its GetID gives GUID_NULL, and the server must not have gained a category.
  CategoryFace missing(unknown, nullptr);
  EXPECT_TRUE(missing.category.IsEmpty());
  EXPECT_EQ(missing.GetID(), guid(GUID_NULL));
  EXPECT_FALSE(Get(unknown).p);

  FaceQI<ICategory> root = CuratorFace().GetCategoryIDed(guid(ArkID_Root));
  ASSERT_FALSE(root.IsEmpty());
  EXPECT_EQ(IdOf(CuratorFace().GetRootCategory()), ArkID_Root);
  // The same id with a parent is created when it is not found, and keeps the id asked for.
  CategoryFace made(unknown, root);
  ASSERT_FALSE(made.category.IsEmpty());
  EXPECT_EQ(made.GetID(), unknown);

  CategoryFace fresh;
  // GUID_NULL asks for a category with a new id, so the test can only check that the id is not
  // null.
  fresh.CreateSubcategory(root, guid(GUID_NULL));
  ASSERT_FALSE(fresh.category.IsEmpty());
  EXPECT_NE(fresh.GetID(), guid(GUID_NULL));

  const guid named("{8E0A2C4E-6F81-4A3B-9D5F-7B9D1F3A5C7E}");
  CategoryFace found;
  found.FindOrCreate(named, root, "Found or made");
  EXPECT_EQ(found.GetName(), "Found or made");
  // The name is used only when the category is made. This call finds the one from before and must
  // leave its name alone.
  found.FindOrCreate(named, root, "Another name");
  EXPECT_EQ(found.GetName(), "Found or made");
  // A superset, because the root also holds the category with the new id, which cannot be listed
  // beforehand.
  EXPECT_THAT(Subcats(root), ::testing::IsSupersetOf({GUID(unknown), GUID(named)}));
}

// An ordinary failure is tried once more, giving two calls, while E_UNEXPECTED ends it after one.
// Either way the caller gets an empty name.
TEST_F(FacesTest, GetNameAsksOnceMoreUnlessTheServerFailedUnexpectedly) {
  ExpectReport("A COM interface method returned");
  struct Case {
    HRESULT answer;
    int calls;
  };
  for (const Case& test : {Case{E_FAIL, 2}, Case{E_UNEXPECTED, 1}}) {
    FailingName failing(test.answer);
    CategoryFace face;
    // Stored without AddRef, so the face does not own a reference to the stack object; the pointer
    // is taken out again below before the face is destroyed.
    face.category.p = &failing;
    EXPECT_EQ(face.GetName(), "");
    EXPECT_EQ(failing.calls, test.calls);
    face.category.p = nullptr;
  }
}

TEST_F(FacesTest, StringToGuidMapFaceOnACategoryWithoutIndexIsEmptyAndSilent) {
  // The braces matter: with parentheses this line would declare a function. The root category has
  // no string index, so the face stays unbound and its lookups give empty results.
  StringToGuidMapFace map{guid(ArkID_Root)};
  EXPECT_FALSE(map.IsBound());
  EXPECT_TRUE(map.ListIDs("anything").IsEmpty());
  EXPECT_EQ(map.FindFirst("anything"), guid(GUID_NULL));
}

TEST_F(FacesTest, PropEventCrierReachesEveryHoldingCategory) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  Face<ICategory> b = NewSubcat(Root(), "b");
  GUID object = NewObject();
  ASSERT_EQ(a->AddObject(object), S_OK);
  ASSERT_EQ(b->AddObject(object), S_OK);
  // Making the categories and adding the object fire events too. They are cleared so that the
  // counts below belong to PropChanged alone.
  host_.fired.clear();
  const guid property("{1A3C5E7F-9B0D-4F2A-8C4E-6A8C0E2A4C6E}");
  PropEventCrier().PropChanged(guid(object), property);
  EXPECT_EQ(host_.Count(IdOf(a), ChangeKind::PropChange, object), 1);
  EXPECT_EQ(host_.Count(IdOf(b), ChangeKind::PropChange, object), 1);
  // The root hears of the change once for each subcategory that holds the object, here a and b,
  // and not once per object.
  EXPECT_EQ(host_.Count(ArkID_Root, ChangeKind::PropChange, object), 2);
}

TEST_F(FacesTest, PropEventCrierWithoutServerOnlyReports) {
  ExpectReport("FaceQI<");
  ExpectReport("eventReflector wasn't set during construction");
  // Must come before the crier is made, since the crier looks for the server in its constructor.
  // With the class object revoked it finds none, and PropChanged then reports and fires nothing.
  CoRevokeClassObject(cookie_);
  host_.fired.clear();
  PropEventCrier crier;
  crier.PropChanged(guid(ArkID_Root), guid(ArkID_Root));
  EXPECT_EQ(CountLogged("PropEventCrier::PropChanged:  eventReflector wasn't set"), 1);
  EXPECT_TRUE(host_.fired.empty());
}

TEST_F(FacesTest, CreationHelpersReportAndGiveEmptyHolders) {
  ExpectReport("PelServices::CoCreateA: failed to CoCreate CLSID");
  // An id with no class behind it. Further down it also serves as the id of a property that the
  // set does not have.
  const CLSID missing = MakeGuid("{6D8F0A2C-4E61-4B83-A5C7-E9F1A3B5C7D9}");
  EXPECT_EQ(PelServices::CoCreateA(missing, IID_IUnknown), nullptr);
  EXPECT_EQ(CountLogged("failed to CoCreate CLSID " + GuidToString(missing)), 1);

  Interface<IGuidHandler> handler = PelServices::CreateGuidHandler();
  EXPECT_FALSE(handler.IsEmpty());

  GuidListFace list;
  EXPECT_EQ(list.AddTail(guid(ArkID_Root)), S_OK);
  EXPECT_EQ(list.GetLength(), 1);

  Face<IPropertySet> stored;
  ASSERT_EQ(curator_->PersistenceManager()->OpenObject(nullptr, ArkID_Root, &stored.p), S_OK);
  PropertySetFace set(stored.p);
  EXPECT_FALSE(set.OpenProperty(guid(PropID_CategoryMarker)).IsEmpty());
  // A missing property is an ordinary answer, unlike a class that cannot be created: the holder is
  // empty and no report is expected.
  EXPECT_TRUE(set.OpenProperty(guid(missing)).IsEmpty());  // silent
}

TEST_F(FacesTest, PelItemFaceOpensOrCreatesInACategory) {
  // Items are made by a class in a library of its own, which has to be registered before a face
  // can create one.
  ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(PELITEM_LIBRARY_PATH),
                                            "DllRegisterServer"),
            S_OK);
  ASSERT_TRUE(Populate().ok);
  Face<ICategory> a = NewSubcat(Root(), "a");
  Face<ICategory> b = NewSubcat(Root(), "b");
  const guid wanted("{5E7A9C1B-3D5F-4A71-9B3D-5F7A9C1E3B5D}");
  {
    // The id does not exist yet, so the face creates the object and puts it into category a. The
    // block ends before the checks, so they look at what was stored and not at an object kept
    // alive by the face.
    PelItemFace made(wanted, a);
    ASSERT_FALSE(made.IsEmpty());
    EXPECT_EQ(made.GetID(), wanted);
    EXPECT_FALSE(made.GetPropertySet().IsEmpty());
  }
  EXPECT_TRUE(ObjectExists(wanted));
  EXPECT_THAT(Objects(a), ::testing::ElementsAre(GUID(wanted)));
  {
    // Now the id exists: the object is opened, not made a second time, and is added to b while
    // staying in a. Its record therefore lists both categories.
    PelItemFace again(wanted, b);
    ASSERT_FALSE(again.IsEmpty());
    FaceQI<IGuidHandler> handler;
    EXPECT_TRUE(again.AggregateHandler(guid(ArkID_Guid), -1, handler));
    EXPECT_FALSE(handler.IsEmpty());
  }
  EXPECT_THAT(Objects(b), ::testing::ElementsAre(GUID(wanted)));
  EXPECT_THAT(RecordOf(wanted), ::testing::ElementsAre(IdOf(a), IdOf(b)));
  // With no category given, the existing object is just opened by its id.
  PelItemFace opened{wanted};
  EXPECT_EQ(opened.GetID(), wanted);
}

}  // namespace
}  // namespace curatortest
