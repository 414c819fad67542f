// The clients' sessions: the session set one apartment shares, its sessions and their names, the
// list of open sessions, and what the set's start and end ask of the server.
#include "curator/interfaces/Sessions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "Common/files/PopulationFlag.h"
#include "curator/SessionSet.h"
#include "curator/SessionSetFactory.h"
#include "curator/interfaces/TaskControl.h"
#include "curator/tests/curator_fixture.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/module_lock.h"
#include "testsupport/test_class_object.h"

namespace curatortest {
namespace {

using curator::SessionSet;
using curator::SessionSetFactory;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

constexpr CLSID CLSID_FakeScheduler = MakeGuid("{6B1E2A70-93C4-4D58-A1F2-3C4D5E6F7081}");

// The scheduler's handler, recording Startup and Shutdown.
class FakeScheduler final : public Aggregatable<ITaskControl> {
 public:
  FakeScheduler(IUnknown* outer, std::vector<std::string>& calls)
      : Aggregatable(outer), calls_(calls) {}
  HRESULT Startup() override { return Call("Startup"); }
  HRESULT Shutdown() override { return Call("Shutdown"); }
  HRESULT Pause() override { return S_OK; }
  HRESULT CanShutdown() override { return S_OK; }

 protected:
  void* FindInterface(REFIID iid) override {
    if (iid == IID_IPelScheduler) return static_cast<ITaskControl*>(this);
    return Aggregatable::FindInterface(iid);
  }

 private:
  HRESULT Call(const char* what) {
    calls_.push_back(what);
    return S_OK;
  }
  std::vector<std::string>& calls_;
};

class SessionTest : public CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    ASSERT_EQ(CoRegisterClassObject(CLSID_FakeScheduler, &schedulerFactory_, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &schedulerCookie_),
              S_OK);
    MarkHandlerClass(CLSID_FakeScheduler);
    factory().Attach(curator_);
    baseLocks_ = host_.locks;
  }
  void TearDown() override {
    factory().Attach(nullptr);
    CoRevokeClassObject(schedulerCookie_);
    CuratorTest::TearDown();
  }

  static SessionSetFactory& factory() { return SessionSetFactory::Instance(); }

  void InstallScheduler() {
    Face<ICategory> scheduler;
    ASSERT_EQ(Root()->CreateSubcatIDed(ArkID_Scheduler, &scheduler.p), S_OK);
    ASSERT_EQ(scheduler->AddHandler(CLSID_FakeScheduler), S_OK);
  }
  Face<ISessionSet> NewSet() {
    Face<ISessionSet> set;
    EXPECT_EQ(
        factory().CreateInstance(nullptr, IID_OF(ISessionSet), reinterpret_cast<void**>(&set.p)),
        S_OK);
    return set;
  }
  // A set whose reference the caller owns.
  ISessionSet* NewRawSet() {
    ISessionSet* set = nullptr;
    EXPECT_EQ(
        factory().CreateInstance(nullptr, IID_OF(ISessionSet), reinterpret_cast<void**>(&set)),
        S_OK);
    return set;
  }
  static Face<ISession> Open(ISessionSet* set, const char* name) {
    Face<ISession> session;
    EXPECT_EQ(set->OpenSession(7, &session.p), S_OK);
    if (session.p && name) {
      EXPECT_EQ(session->SetName(name), S_OK);
    }
    return session;
  }
  static std::string SessionName(ISession* session) {
    char* text = nullptr;
    EXPECT_EQ(session->GetName(&text), S_OK);
    EXPECT_NE(text, nullptr);
    std::string name = text ? text : "<null>";
    CoTaskMemFree(text);
    return name;
  }
  static std::vector<std::string> Names(ISessionEnum* list) {
    std::vector<std::string> names;
    while (list->HasMore() == S_OK) {
      ISession* next = nullptr;
      if (FAILED(list->GetNext(&next))) break;
      names.push_back(SessionName(next));
      next->Release();
    }
    return names;
  }
  static std::vector<std::string> Names(ISessionSet* set) {
    Face<ISessionEnum> list;
    EXPECT_EQ(set->ListSessions(&list.p), S_OK);
    return list.p ? Names(list.p) : std::vector<std::string>{};
  }
  void ExpectNoScheduler() {
    ExpectReport("A COM interface method returned 0x80070057");  // the absent "Scheduler"
  }

  std::vector<std::string> schedulerCalls_;
  tamsel::testing::TestClassObject<FakeScheduler> schedulerFactory_{
      [this](IUnknown* outer) { return new FakeScheduler(outer, schedulerCalls_); }};
  DWORD schedulerCookie_ = 0;
  int baseLocks_ = 0;
};

TEST_F(SessionTest, SessionsAreNamedListedAndLeaveTheListWhenTheyEnd) {
  ExpectNoScheduler();
  Face<ISessionSet> set = NewSet();
  Face<ISessionSet> again = NewSet();
  EXPECT_EQ(set.p, again.p);  // one set per apartment

  Face<ISession> first = Open(set, nullptr);
  EXPECT_EQ(SessionName(first), "");  // before SetName: an empty, task-allocated string
  ASSERT_EQ(first->SetName("alpha"), S_OK);
  Face<ISession> second = Open(again, "beta");
  ASSERT_EQ(second->SetName(nullptr), S_OK);
  EXPECT_EQ(SessionName(second), "");
  ASSERT_EQ(second->SetName("beta"), S_OK);
  EXPECT_THAT(Names(set), UnorderedElementsAre("alpha", "beta"));

  // A list made earlier holds its sessions; a session leaves the set's list at its last release.
  Face<ISessionEnum> before;
  ASSERT_EQ(set->ListSessions(&before.p), S_OK);
  first.Release();
  EXPECT_THAT(Names(before), UnorderedElementsAre("alpha", "beta"));
  ISession* untouched = reinterpret_cast<ISession*>(0x1);
  EXPECT_EQ(before->GetNext(&untouched), E_UNEXPECTED);
  EXPECT_EQ(untouched, reinterpret_cast<ISession*>(0x1));
  EXPECT_EQ(before->HasMore(), S_FALSE);
  EXPECT_THAT(Names(set), UnorderedElementsAre("alpha", "beta"));
  before.Release();
  EXPECT_THAT(Names(set), ElementsAre("beta"));
}

// Regression: the set's lifetime reports printed its address as "0x0x...".
TEST_F(SessionTest, LifetimeReportsWriteTheSetsAddressOnce) {
  ExpectNoScheduler();
  NewSet().Release();
  int reports = 0;
  for (const std::string& line : LogLines()) {
    for (const char* start : {"Starting SessionSet 0x", "Ending SessionSet 0x"}) {
      const size_t at = line.find(start);
      if (at == std::string::npos) continue;
      ++reports;
      const std::string address = line.substr(at + std::strlen(start));
      EXPECT_EQ(address.size(), 16u) << line;
      EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(reports, 2);
}

// The start of a session set checks the database version: a database without the "Version"
// category, or with a version below 2.0, gets the notice "Upgrade Available".
TEST_F(SessionTest, SetStartOffersTheUpgradeOfAnOldDatabase) {
  ExpectNoScheduler();
  auto stored = [](const std::string& text) {
    const uint32_t length = static_cast<uint32_t>(text.size());
    return std::string(reinterpret_cast<const char*>(&length), 4) + text;
  };
  struct Case {
    const char* what;
    std::optional<std::string> version;  // the property's bytes; nothing: no "Version" category
    bool offered;
  };
  const Case cases[] = {
      {"no Version category", std::nullopt, true},
      {"no version text", std::string(), true},
      {"an earlier release", stored("1.5"), true},
      {"not a number", stored("two"), true},
      {"this release", stored("2.0"), false},
      {"a later release", stored(" 10.25 beta"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.version) {
      Face<ICategory> version = Get(ArkID_Version);
      if (!version.p) {
        ASSERT_EQ(Root()->CreateSubcatIDed(ArkID_Version, &version.p), S_OK);
      }
      if (!c.version->empty()) WriteProperty(ArkID_Version, PropID_Version, *c.version);
    }
    Boxes().clear();
    NewSet().Release();
    ASSERT_EQ(Boxes().size(), c.offered ? 1u : 0u);
    if (c.offered) {
      EXPECT_EQ(Boxes()[0].caption, "Upgrade Available");
      EXPECT_NE(Boxes()[0].text.find("earlier release"), std::string::npos);
    }
  }
}

// A database whose population has not finished has no version yet: it is this release's, and the
// population stamps it.
TEST_F(SessionTest, ADatabaseBeingPopulatedIsNotOfferedTheUpgrade) {
  ExpectNoScheduler();
  MarkPopulationUnfinished(Folder());
  Boxes().clear();
  NewSet().Release();
  EXPECT_TRUE(Boxes().empty());
  ASSERT_TRUE(ClearPopulationUnfinished(Folder()));
  NewSet().Release();
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(SessionTest, MissingOutParametersAreRefused) {
  ExpectNoScheduler();
  Face<ISessionSet> set = NewSet();
  Face<ISession> session = Open(set, "a");
  Face<ISessionEnum> list;
  ASSERT_EQ(set->ListSessions(&list.p), S_OK);
  EXPECT_EQ(set->OpenSession(1, nullptr), E_INVALIDARG);
  EXPECT_EQ(set->ListSessions(nullptr), E_INVALIDARG);
  EXPECT_EQ(list->GetNext(nullptr), E_INVALIDARG);
  EXPECT_EQ(session->GetName(nullptr), E_INVALIDARG);
  EXPECT_EQ(factory().CreateInstance(nullptr, IID_OF(ISessionSet), nullptr), E_INVALIDARG);
  void* out = nullptr;
  EXPECT_EQ(factory().CreateInstance(set, IID_OF(ISessionSet), &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
}

// The scheduler was shut down with the set, while the server went on serving clients without a
// session: the handlers it drives (the category cache) stopped hearing changes. It runs from the
// first set to the server's stop.
TEST_F(SessionTest, TheFirstSetStartsTheSchedulerTheServersStopEndsItAndTheSetHoldsTheServer) {
  InstallScheduler();
  Face<ISessionSet> set = NewSet();
  EXPECT_EQ(host_.locks, baseLocks_ + 1);
  EXPECT_THAT(schedulerCalls_, ElementsAre("Startup"));
  EXPECT_EQ(host_.Count(ArkID_Root, curator::ChangeKind::CuratorStart, GUID_NULL), 1);
  EXPECT_EQ(static_cast<ISessionSet*>(SessionSet::Current()), set.p);

  // A session holds the set after the client lets it go.
  Face<ISession> session = Open(set, "client");
  set.Release();
  EXPECT_NE(SessionSet::Current(), nullptr);
  EXPECT_THAT(schedulerCalls_, ElementsAre("Startup"));

  // A category renamed while the set lived is saved and stored when it ends.
  Face<ICategory> kept = NewSubcat(Root(), "before");
  GUID keptId = IdOf(kept);
  ASSERT_EQ(kept->SetName("after"), S_OK);
  session.Release();
  EXPECT_NE(FileBytes(ObjectPath(keptId)).find("after"), std::string::npos);
  EXPECT_EQ(host_.locks, baseLocks_);
  EXPECT_EQ(SessionSet::Current(), nullptr);
  // The scheduler goes on while the server runs, and a next set does not start it again.
  EXPECT_THAT(schedulerCalls_, ElementsAre("Startup"));
  Face<ISessionSet> second = NewSet();
  EXPECT_TRUE(SessionSet::Current()->HasScheduler());
  EXPECT_THAT(schedulerCalls_, ElementsAre("Startup"));
  EXPECT_EQ(host_.Count(ArkID_Root, curator::ChangeKind::CuratorStart, GUID_NULL), 2);
  second.Release();
  kept.Release();
  // The server's stop ends it.
  Reopen();
  EXPECT_THAT(schedulerCalls_, ElementsAre("Startup", "Shutdown"));
  factory().Attach(curator_);
  EXPECT_EQ(NameOf(Get(keptId)), "after");

  // The next server's first set starts it again.
  Face<ISessionSet> next = NewSet();
  EXPECT_THAT(schedulerCalls_, ElementsAre("Startup", "Shutdown", "Startup"));
  EXPECT_EQ(host_.Count(ArkID_Root, curator::ChangeKind::CuratorStart, GUID_NULL), 3);
}

TEST_F(SessionTest, SetWorksWithoutAServer) {
  factory().Attach(nullptr);
  Face<ISessionSet> set = NewSet();
  Face<ISession> session = Open(set, "alone");
  EXPECT_THAT(Names(set), ElementsAre("alone"));
  EXPECT_EQ(host_.Count(ArkID_Root, curator::ChangeKind::CuratorStart, GUID_NULL), 0);
  EXPECT_EQ(host_.locks, baseLocks_);
}

TEST_F(SessionTest, DisconnectAllLetsTheSetEndWithItsSessions) {
  ExpectNoScheduler();
  ISessionSet* set = NewRawSet();
  set->AddRef();  // two clients' references
  ISession* session = nullptr;
  ASSERT_EQ(set->OpenSession(1, &session), S_OK);
  SessionSet::Current()->DisconnectAll();
  // The clients' references are gone; the session's own keeps the set until it ends.
  EXPECT_EQ(SessionSet::Current()->SessionCount(), 0);
  EXPECT_EQ(host_.locks, baseLocks_ + 1);
  session->Release();
  EXPECT_EQ(SessionSet::Current(), nullptr);
  EXPECT_EQ(host_.locks, baseLocks_);
}

TEST_F(SessionTest, DisconnectAllEndsASetWithoutSessions) {
  ExpectNoScheduler();
  NewRawSet();  // a client's reference, never given back
  SessionSet::Current()->DisconnectAll();
  EXPECT_EQ(SessionSet::Current(), nullptr);
  EXPECT_EQ(host_.locks, baseLocks_);
}

TEST_F(SessionTest, StrongConnectionsAndServerLocksHoldTheServer) {
  struct Step {
    enum { Add, Drop } op;
    DWORD type;
    DWORD answer;
    int locks;  // above the base after the step
  };
  // A connection that is not strong counts nothing; dropping a strong one that was never added
  // gives back no lock.
  const Step steps[] = {
      {Step::Add, EXTCONN_STRONG, 1, 1},  {Step::Add, EXTCONN_WEAK, 0, 1},
      {Step::Add, EXTCONN_STRONG, 2, 2},  {Step::Drop, EXTCONN_WEAK, 0, 2},
      {Step::Drop, EXTCONN_STRONG, 1, 1}, {Step::Drop, EXTCONN_STRONG, 0, 0},
      {Step::Drop, EXTCONN_STRONG, 0, 0}, {Step::Add, EXTCONN_CALLABLE, 0, 0},
  };
  IExternalConnection* connection = nullptr;
  ASSERT_EQ(
      factory().QueryInterface(IID_OF(IExternalConnection), reinterpret_cast<void**>(&connection)),
      S_OK);
  int n = 0;
  for (const Step& step : steps) {
    DWORD answer = step.op == Step::Add ? connection->AddConnection(step.type, 0)
                                        : connection->ReleaseConnection(step.type, 0, FALSE);
    EXPECT_EQ(answer, step.answer) << "step " << n;
    EXPECT_EQ(host_.locks, baseLocks_ + step.locks) << "step " << n;
    ++n;
  }
  connection->Release();

  LONG modules = ModuleLockCount();
  ASSERT_EQ(factory().LockServer(TRUE), S_OK);
  EXPECT_EQ(host_.locks, baseLocks_ + 1);
  EXPECT_EQ(ModuleLockCount(), modules + 1);
  ASSERT_EQ(factory().LockServer(FALSE), S_OK);
  EXPECT_EQ(host_.locks, baseLocks_);
  EXPECT_EQ(ModuleLockCount(), modules);
}

}  // namespace
}  // namespace curatortest
