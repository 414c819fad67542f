// What the server asks of the user-category and scheduler components: the forget hooks installed
// on categories, the forget notification of an object, and the scheduler driven through its
// category. A handler class of this process plays those components.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Common/COM/HandlerClasses.h"
#include "curator/SchedulerLink.h"
#include "curator/interfaces/ForgetHooks.h"
#include "curator/interfaces/TaskControl.h"
#include "curator/tests/curator_fixture.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/PelPersist.h"
#include "testsupport/test_class_object.h"

namespace curatortest {
namespace {

using ::testing::ElementsAre;

// Each test installs a fake handler on a category, calls the category or a SchedulerLink, and then
// reads what the handler was asked. Handlers are made through a class factory registered in SetUp,
// and they all write to the one FakeState of the fixture, so a test sees the calls in order
// whichever instance took them. A test sets the answers of the hooks in that state before the call
// that triggers them.
constexpr CLSID CLSID_FakeHandler = MakeGuid("{9A1B2C3D-4E5F-4061-8273-9485A6B7C8D9}");

// Owned by the fixture and held by reference in the handlers, so it must outlive them. The HRESULT
// fields are answers that a test may change at any time, since they are read at each call; the
// rest is what the handlers record.
struct FakeState {
  HRESULT forgetArkForObject = S_OK;
  HRESULT forgetObject = S_OK;
  // Unlike the other three answers this starts as PEL_S_NOTHANDLED, so the child step declines
  // unless a test says otherwise.
  HRESULT forgetChildArk = PEL_S_NOTHANDLED;
  HRESULT forgetParentArk = S_OK;
  std::vector<std::string> calls;
  std::vector<GUID> bindings;
  GUID forgottenBy = GUID_NULL;
};

// An aggregatable handler answering the forget hooks, the forget notification and the scheduler's
// interfaces.
class FakeHandler final
    : public Aggregatable<IOrphanControl, ITaskControl, IForgetNotify, IPelPersist> {
 public:
  FakeHandler(IUnknown* outer, FakeState& state) : Aggregatable(outer), state_(state) {}

  HRESULT ForgetArkForObject(GUID, GUID) override { return Call("ForgetArkForObject"); }
  HRESULT ForgetObject(GUID, GUID) override { return Call("ForgetObject"); }
  HRESULT ForgetChildArk(GUID, GUID) override { return Call("ForgetChildArk"); }
  HRESULT ForgetParentArk(GUID, GUID) override { return Call("ForgetParentArk"); }
  HRESULT Startup() override { return Call("Startup"); }
  HRESULT Shutdown() override { return Call("Shutdown"); }
  // Pause, CanShutdown, Commit and Revert bypass Call, so they never show up in the exact call
  // lists the tests compare.
  HRESULT Pause() override { return S_OK; }
  HRESULT CanShutdown() override { return S_OK; }
  // Reads the ID during the call, so no reference to the category has to be kept.
  HRESULT ObjectForgotten(ICategory* category) override {
    category->GetID(&state_.forgottenBy);
    return Call("ObjectForgotten");
  }
  // Kept apart from calls: a binding leaves no entry in the call order, only the object's ID in
  // bindings.
  HRESULT SetObject(IPropertySet*, GUID objectID) override {
    state_.bindings.push_back(objectID);
    return S_OK;
  }
  HRESULT Commit() override { return S_OK; }
  HRESULT Revert() override { return S_FALSE; }

 protected:
  // IID_IPelScheduler is answered with the ITaskControl face. The cast matters because the result
  // is a bare void pointer and the class has several interface bases, each with its own address.
  void* FindInterface(REFIID iid) override {
    if (iid == IID_IPelScheduler) return static_cast<ITaskControl*>(this);
    return Aggregatable::FindInterface(iid);
  }

 private:
  // Records first, then picks the answer by name. Names without a field, such as "Startup" and
  // "ObjectForgotten", get S_OK.
  HRESULT Call(const std::string& what) {
    state_.calls.push_back(what);
    if (what == "ForgetArkForObject") return state_.forgetArkForObject;
    if (what == "ForgetObject") return state_.forgetObject;
    if (what == "ForgetChildArk") return state_.forgetChildArk;
    if (what == "ForgetParentArk") return state_.forgetParentArk;
    return S_OK;
  }
  FakeState& state_;
};

class HookTest : public CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    ASSERT_EQ(CoRegisterClassObject(CLSID_FakeHandler, &factory_, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &fakeCookie_),
              S_OK);
    MarkHandlerClass(CLSID_FakeHandler);
  }
  // The class object is revoked only after the base teardown, so the class is still registered
  // while the fixture ends the server.
  void TearDown() override {
    CuratorTest::TearDown();
    CoRevokeClassObject(fakeCookie_);
  }
  FakeState state_;
  // The lambda refers to state_ through the fixture, so every handler made shares that state.
  tamsel::testing::TestClassObject<FakeHandler> factory_{
      [this](IUnknown* outer) { return new FakeHandler(outer, state_); }};
  DWORD fakeCookie_ = 0;
};

TEST_F(HookTest, ForgetHookThatSkipsBothStepsKeepsTheObject) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  ASSERT_EQ(a->AddHandler(CLSID_FakeHandler), S_OK);
  GUID object = NewObject();
  ASSERT_EQ(a->AddObject(object), S_OK);
  state_.forgetArkForObject = PEL_S_SKIPSTEP;
  state_.forgetObject = PEL_S_SKIPSTEP;
  ASSERT_EQ(a->ForgetObject(object), S_OK);
  EXPECT_THAT(state_.calls, ElementsAre("ObjectForgotten", "ForgetArkForObject", "ForgetObject"));
  // The deletion is announced once even though both steps were skipped and the object stays
  // listed, recorded and stored.
  EXPECT_EQ(host_.Count(IdOf(a), ChangeKind::ObjectDel, object), 1);
  EXPECT_THAT(Objects(a), ElementsAre(object));
  EXPECT_THAT(RecordOf(object), ElementsAre(IdOf(a)));
  EXPECT_TRUE(ObjectExists(object));
}

// Regression: a forget of an object the category does not hold ran the object's notification and
// the hooks first, which could purge an object that lives on in another category.
TEST_F(HookTest, AForgetOfAnObjectTheCategoryDoesNotHoldReachesNoHook) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  Face<ICategory> b = NewSubcat(Root(), "b");
  // Without a handler on a, the empty call list below would prove nothing.
  ASSERT_EQ(a->AddHandler(CLSID_FakeHandler), S_OK);
  GUID object = NewObject();
  ASSERT_EQ(b->AddObject(object), S_OK);
  EXPECT_EQ(a->ForgetObject(object), E_INVALIDARG);
  EXPECT_THAT(state_.calls, ::testing::IsEmpty());
  EXPECT_EQ(host_.Count(IdOf(a), ChangeKind::ObjectDel, object), 0);
  EXPECT_TRUE(ObjectExists(object));
  EXPECT_THAT(Objects(b), ElementsAre(object));
  EXPECT_THAT(RecordOf(object), ElementsAre(IdOf(b)));
}

TEST_F(HookTest, ChildKeptByItsHookKeepsItsParentRecordAndContents) {
  Face<ICategory> parent = NewSubcat(Root(), "parent");
  Face<ICategory> child = NewSubcat(parent, "child");
  Face<ICategory> inner = NewSubcat(child, "inner");
  // Installed on the parent, the hook answers for the child too (its ancestors' handlers).
  ASSERT_EQ(parent->AddHandler(CLSID_FakeHandler), S_OK);
  // Only the parent step is skipped: the parent stops listing the child, while the child still
  // records the parent and keeps inner.
  state_.forgetParentArk = PEL_S_SKIPSTEP;
  ASSERT_EQ(parent->ForgetSubcat(IdOf(child)), S_OK);
  EXPECT_THAT(state_.calls, ElementsAre("ForgetChildArk", "ForgetParentArk"));
  EXPECT_THAT(Subcats(parent), ::testing::IsEmpty());
  EXPECT_THAT(Parents(child), ElementsAre(IdOf(parent)));
  EXPECT_THAT(Subcats(child), ElementsAre(IdOf(inner)));
  EXPECT_EQ(host_.Count(IdOf(parent), ChangeKind::CategoryForget, IdOf(child)), 1);
}

TEST_F(HookTest, ObjectHearsWhichCategoryForgotIt) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  GUID object = NewObject();
  ASSERT_EQ(a->AddObject(object), S_OK);
  ASSERT_EQ(a->AddHandler(CLSID_FakeHandler), S_OK);
  ASSERT_EQ(a->ForgetObject(object), S_OK);
  EXPECT_EQ(state_.forgottenBy, IdOf(a));
  // Told through an instance bound to the object, before the category's own hooks run.
  ASSERT_FALSE(state_.bindings.empty());
  EXPECT_EQ(state_.bindings[0], object);
  EXPECT_EQ(state_.calls[0], "ObjectForgotten");
}

TEST_F(HookTest, SchedulerIsStartedAndShutDownWhenThereIsOne) {
  curator::SchedulerLink link;
  // With no scheduler category Begin answers false, and the same link can begin again once there
  // is one.
  EXPECT_FALSE(link.Begin(curator_));
  ExpectReport("A COM interface method returned 0x80070057");  // the lookup of the absent category

  Face<ICategory> scheduler;
  ASSERT_EQ(Root()->CreateSubcatIDed(ArkID_Scheduler, &scheduler.p), S_OK);
  ASSERT_EQ(scheduler->AddHandler(CLSID_FakeHandler), S_OK);
  // The test lets its own reference go first, so Begin has to reach the category by itself.
  scheduler.Release();
  EXPECT_TRUE(link.Begin(curator_));
  EXPECT_THAT(state_.calls, ElementsAre("Startup"));
  link.End();
  EXPECT_THAT(state_.calls, ElementsAre("Startup", "Shutdown"));
  EXPECT_FALSE(link.HasScheduler());
}

}  // namespace
}  // namespace curatortest
