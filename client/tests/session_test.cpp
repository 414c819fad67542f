// Opening a session with the server: the database check and its creation through the
// administration component, the session set, the session's name and the server object, with
// class objects of the test's own registered in this process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Common/tests/report_fixture.h"
#include "client/CuratorSessionFace.h"
#include "client/StoreSteward.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/remoting.h"

namespace {

using ::testing::ElementsAre;

// What the fakes were asked, in order.
using Calls = std::vector<std::string>;

// A class factory that hands out one object, counting the creations.
template <class Object>
struct Served final : IClassFactory {
  // Held by value and handed out for every creation, so a test can inspect the very object that
  // the client uses.
  Object object;
  int made = 0;
  // Zero means not registered.
  DWORD cookie = 0;

  template <class... Args>
  explicit Served(Args&&... args) : object(args...) {}
  // A test keeps this object on its stack, so the registration has to end with it, or COM would
  // keep a pointer to a dead factory.
  ~Served() { Revoke(); }
  HRESULT Register() {
    // The class id comes from the served type, which must have a static kClsid. REGCLS_MULTIPLEUSE
    // lets one registration answer repeated creations.
    return CoRegisterClassObject(Object::kClsid, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                 &cookie);
  }
  void Revoke() {
    // The cookie is set to 0 as it is handed over, so a second call, such as the one from the
    // destructor, does nothing.
    if (cookie) CoRevokeClassObject(std::exchange(cookie, 0));
  }
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    *ppv = iid == IID_IUnknown || iid == IID_OF(IClassFactory) ? this : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  // Fixed counts: the factory's life is bound to its scope and not to its references, which is why
  // QueryInterface does not add one.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown*, REFIID iid, void** ppv) override {
    ++made;
    // QueryInterface adds the reference that the caller receives, so after one creation the
    // object's count is 1.
    return object.QueryInterface(iid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// Counts its references and records its last release.
template <class I>
struct Recorded : I {
  // The list is held by reference and must outlive the object, because a release may still write
  // to it.
  Recorded(Calls& calls, const char* name) : calls_(calls), name_(name) {}
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    *ppv = iid == IID_IUnknown || iid == IID_OF(I) ? static_cast<I*>(this) : nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    // Reaching zero is recorded but nothing is deleted, since the object is a member of its
    // factory or session set.
    if (--refs == 0) calls_.push_back(std::string("released ") + name_);
    return refs;
  }
  ULONG refs = 0;

 protected:
  Calls& calls_;
  const char* name_;
};

// Stands in for the administration component. CreateWithDlg returns the answer chosen by the test,
// while the other methods report E_NOTIMPL.
struct Steward final : Recorded<IStoreSteward> {
  static constexpr CLSID kClsid = CLSID_SimpleStoreSteward;
  Steward(Calls& calls, HRESULT answer) : Recorded(calls, "steward"), answer_(answer) {}
  HRESULT CreateWithDlg() override {
    calls_.push_back("CreateWithDlg");
    return answer_;
  }
  HRESULT PopulateWithDlg() override { return E_NOTIMPL; }
  HRESULT SetName(const char*) override { return E_NOTIMPL; }
  HRESULT SetDescription(const char*) override { return E_NOTIMPL; }
  HRESULT Reserved() override { return E_NOTIMPL; }
  HRESULT Backup() override { return E_NOTIMPL; }
  HRESULT Restore() override { return E_NOTIMPL; }
  HRESULT Purge() override { return E_NOTIMPL; }
  HRESULT Destroy() override { return E_NOTIMPL; }

 private:
  HRESULT answer_;
};

struct Session final : Recorded<ISession> {
  explicit Session(Calls& calls) : Recorded(calls, "session") {}
  HRESULT SetName(const char* name) override {
    calls_.push_back(std::string("SetName ") + name);
    return S_OK;
  }
  HRESULT GetName(char**) override { return E_NOTIMPL; }
};

struct SessionSet final : Recorded<ISessionSet> {
  static constexpr CLSID kClsid = CLSID_CuratorSessionSet;
  explicit SessionSet(Calls& calls) : Recorded(calls, "session set"), session(calls) {}
  HRESULT OpenSession(LONG value, ISession** out) override {
    // The value is left out of the record when it is 0, so Start shows up as "OpenSession" and
    // StartSession with 7 as "OpenSession 7".
    calls_.push_back(value ? "OpenSession " + std::to_string(value) : "OpenSession");
    return session.QueryInterface(IID_OF(ISession), reinterpret_cast<void**>(out));
  }
  HRESULT ListSessions(ISessionEnum**) override { return E_NOTIMPL; }
  // The one session that is given out; it lives as long as the session set, whatever its reference
  // count says.
  Session session;
};

struct Server final : Recorded<ICurator> {
  static constexpr CLSID kClsid = CLSID_Curator;
  explicit Server(Calls& calls) : Recorded(calls, "server") {}
  HRESULT GetCategoryIDed(GUID, ICategory**) override { return E_NOTIMPL; }
  HRESULT GetRootCategory(ICategory**) override { return E_NOTIMPL; }
  HRESULT MakeAggregatable(IUnknown*, IUnknown**) override { return E_NOTIMPL; }
  HRESULT CreateBaseCategory(GUID, ICategory**) override { return E_NOTIMPL; }
};

class SessionTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, kReportTrace | kReportLifetime | kReportFailure);
    // COM is started after the base set-up and ended before the base tear-down, so the two nest.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    ReportTest::TearDown();
  }

  // The database record, naming a folder that exists or not.
  void MakeRecord(bool withFolder) {
    // The path is recorded in both cases; the flag decides only whether the folder behind it
    // exists.
    const std::string folder = home() + "/database";
    if (withFolder) {
      ASSERT_TRUE(CreateDirectories(folder));
    }
    PrimaryDBKey(KEY_ALL_ACCESS).SetString("Path", folder);
  }
  int CountLogged(const std::string& part) const {
    // Counts lines and not occurrences: a line that holds the text twice adds one.
    int n = 0;
    for (const std::string& line : LogLines())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }
  // The interface id is part of the text, so failures can be counted for one interface at a time.
  static std::string CreateFailure(REFIID iid) {
    return "FaceQI<" + GuidToString(iid) + ">::Create: failed to CoCreate";
  }

  Calls calls_;
};

// A missing record or a record naming a removed folder asks the administration component, which
// does not exist.
TEST_F(SessionTest, WithoutADatabaseTheMissingStewardIsAnError) {
  // The pass without a record has to come first, because the record made in the second pass stays.
  for (bool recorded : {false, true}) {
    if (recorded) MakeRecord(false);
    CuratorSessionFace face;
    EXPECT_THROW(face.Start("Tamsel Browser"), NoStoreStewardError);
    EXPECT_THROW(CuratorSessionFace::CreateDatabase(), NoStoreStewardError);
    EXPECT_TRUE(face.session.IsEmpty());
  }
  // Two passes with two calls each, Start and CreateDatabase, give 4 failures. None concerns the
  // session set, so Start stops before it gets that far.
  EXPECT_EQ(CountLogged(CreateFailure(IID_OF(IStoreSteward))), 4);
  EXPECT_EQ(CountLogged(CreateFailure(IID_OF(ISessionSet))), 0);
}

TEST_F(SessionTest, TheWizardsAnswerDecidesWhatStartThrows) {
  struct Case {
    HRESULT answer;
    // The exception type in EXPECT_THROW must be known at compile time, so each case carries its
    // own check as a function.
    std::function<void(CuratorSessionFace&)> start;
  };
  const Case cases[] = {
      // Created: Start goes on to the session set, which is not there.
      {S_OK, [](CuratorSessionFace& f) { EXPECT_THROW(f.Start("x"), NoCuratorError); }},
      {S_FALSE,
       [](CuratorSessionFace& f) { EXPECT_THROW(f.Start("x"), DBCreateCancelledException); }},
      {E_UNEXPECTED,
       [](CuratorSessionFace& f) { EXPECT_THROW(f.Start("x"), DBCreateFailedError); }},
  };
  for (const Case& c : cases) {
    // The list is shared by all cases and would otherwise still hold the previous case's calls.
    calls_.clear();
    Served<Steward> steward(calls_, c.answer);
    ASSERT_EQ(steward.Register(), S_OK);
    CuratorSessionFace face;
    c.start(face);
    EXPECT_EQ(steward.made, 1);
    // The steward has been let go by the time the exception reaches the test, so a failed Start
    // leaves no reference behind.
    EXPECT_THAT(calls_, ElementsAre("CreateWithDlg", "released steward"));
    EXPECT_TRUE(face.session.IsEmpty());
  }
}

// With a database the steward is never made; without a server exactly one creation failure is
// reported before NoCuratorError.
TEST_F(SessionTest, WithADatabaseAndNoServerOnlyTheServerIsMissing) {
  MakeRecord(true);
  // The steward is registered although it must not be used. A count of 0 then proves that Start
  // chose not to ask, and not that there was nothing to find.
  Served<Steward> steward(calls_, S_OK);
  ASSERT_EQ(steward.Register(), S_OK);
  CuratorSessionFace face;
  EXPECT_THROW(face.Start("Tamsel Browser"), NoCuratorError);
  EXPECT_EQ(steward.made, 0);
  // One failure in total and one for the session set: together they show that no other creation
  // failed.
  EXPECT_EQ(CountLogged("FaceQI<"), 1);
  EXPECT_EQ(CountLogged(CreateFailure(IID_OF(ISessionSet))), 1);
}

TEST_F(SessionTest, StartOpensANamedSessionAndKeepsTheServerUntilTheFaceEnds) {
  MakeRecord(true);
  {
    // The face lives in an inner block, so it gives up its references while both factories are
    // still registered and their objects alive.
    Served<SessionSet> sessions(calls_);
    Served<Server> server(calls_);
    ASSERT_EQ(sessions.Register(), S_OK);
    ASSERT_EQ(server.Register(), S_OK);
    {
      CuratorSessionFace face;
      face.Start("Tamsel Protocol");
      EXPECT_EQ(face.session.p, static_cast<ISession*>(&sessions.object.session));
      EXPECT_EQ(face.curator.p, static_cast<ICurator*>(&server.object));
      // The face holds the only reference to the server, so the server's release is recorded when
      // the face ends.
      EXPECT_EQ(server.object.refs, 1u);
    }
    // The order matters: the session gets its name right after opening, and the server is released
    // before the session.
    EXPECT_THAT(calls_, ElementsAre("OpenSession", "SetName Tamsel Protocol",
                                    "released session set", "released server", "released session"));
  }
  EXPECT_EQ(CountLogged("FaceQI<"), 0);
}

TEST_F(SessionTest, StartSessionHandsItsValueToTheSessionSet) {
  MakeRecord(true);
  Served<SessionSet> sessions(calls_);
  Served<Server> server(calls_);
  ASSERT_EQ(sessions.Register(), S_OK);
  ASSERT_EQ(server.Register(), S_OK);
  {
    CuratorSessionFace face;
    // The 7 has to reach OpenSession unchanged; the name and the order of releases are the same as
    // for Start.
    face.StartSession(7, "ArkBar");
  }
  EXPECT_THAT(calls_, ElementsAre("OpenSession 7", "SetName ArkBar", "released session set",
                                  "released server", "released session"));
}

}  // namespace
