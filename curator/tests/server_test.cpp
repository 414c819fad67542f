// The server object: lookups, the live table and the cache of released categories, its timers,
// the forced shut-down, and the category's own name and reference count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "Common/StateStreamError.h"
#include "curator/CountedString.h"
#include "curator/TimerCallback.h"
#include "curator/tests/curator_fixture.h"
#include "platform/base/threads.h"
#include "platform/storage/hglobal_streams.h"

namespace curatortest {
namespace {

using ::testing::ElementsAre;

bool Contains(const std::string& bytes, const std::string& part) {
  return bytes.find(part) != std::string::npos;
}

TEST_F(CuratorTest, LookupsOfWhatIsNoCategoryAnswerInvalidArg) {
  ICategory* out = nullptr;
  const GUID unknown = MakeGuid("{2F4A6C8E-0B1D-4E3F-A5B7-C9D1E3F5A7B9}");
  EXPECT_EQ(curator_->GetCategoryIDed(unknown, &out), E_INVALIDARG);
  EXPECT_EQ(curator_->GetCategoryIDed(ArkID_Root, nullptr), E_INVALIDARG);
  EXPECT_EQ(curator_->GetCategoryIDed(NewObject(), &out), E_INVALIDARG);
  EXPECT_EQ(out, nullptr);
  IUnknown* none = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(curator_->MakeAggregatable(nullptr, &none), E_NOTIMPL);
  EXPECT_EQ(none, nullptr);
}

TEST_F(CuratorTest, StartMakesTheRootAndTheCarrierOfThePersistenceManager) {
  Face<ICategory> root = Root();
  ASSERT_TRUE(root.p);
  Face<ICategory> carrier = Get(ArkID_LocalPersistManager);
  ASSERT_TRUE(carrier.p);
  EXPECT_EQ(NameOf(carrier), "Local Persist Manager");
  EXPECT_THAT(Handlers(carrier), ElementsAre(CLSID_PersistenceManager));
  Face<IPersistenceManager> manager;
  ASSERT_EQ(
      carrier->QueryInterface(IID_OF(IPersistenceManager), reinterpret_cast<void**>(&manager.p)),
      S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(manager.p),
            static_cast<IUnknown*>(curator_->PersistenceManager()));
  // Starting again changes nothing.
  curator_->Start();
  EXPECT_EQ(static_cast<IUnknown*>(manager.p),
            static_cast<IUnknown*>(curator_->PersistenceManager()));
}

TEST_F(CuratorTest, ReleasedCategoryComesBackAsTheSameObject) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  GUID id = IdOf(a);
  ICategory* before = a.p;
  a.Release();
  EXPECT_FALSE(curator_->IsLive(id));
  // A released category answers AddRef with 0 and does not count it.
  EXPECT_EQ(before->AddRef(), 0u);
  Face<ICategory> again = Get(id);
  EXPECT_EQ(again.p, before);
  EXPECT_EQ(NameOf(again), "a");
}

TEST_F(CuratorTest, CacheKeepsFiftyAndSweepsByAge) {
  // The clock outlives this body (the fixture stops the server after it), so it reads shared state.
  auto now = std::make_shared<time_t>(1000);
  EndServer();
  NewServer([now] { return *now; });
  std::vector<GUID> ids;
  {
    Face<ICategory> root = Root();
    for (int i = 0; i < 52; ++i) ids.push_back(IdOf(NewSubcat(root, "c")));
  }
  // The root was released too: 53 released, 50 kept, the oldest three destroyed.
  EXPECT_EQ(curator_->ReleasedCache().Count(), 50u);
  Category* oldest = curator_->ReleasedCache().Take(ids[0]);
  EXPECT_EQ(oldest, nullptr);
  EXPECT_EQ(curator_->ReleasedCache().Take(ids[1]), nullptr);

  *now += 10;
  curator_->OnTimer(curator::TimerID_SweepReleased);
  EXPECT_EQ(curator_->ReleasedCache().Count(), 50u);
  *now += 1;
  curator_->OnTimer(curator::TimerID_SweepReleased);
  EXPECT_EQ(curator_->ReleasedCache().Count(), 0u);
  // Evicted categories were saved: they load again with their names and parents.
  Face<ICategory> reloaded = Get(ids[5]);
  EXPECT_EQ(NameOf(reloaded), "c");
  EXPECT_THAT(Parents(reloaded), ElementsAre(ArkID_Root));
}

TEST_F(CuratorTest, TimersMarkACommitThatWritesTheObjectFiles) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  std::string file = ObjectPath(IdOf(a));
  ASSERT_EQ(a->SetName("Written at the commit"), S_OK);
  EXPECT_FALSE(Contains(FileBytes(file), "Written at the commit"));
  curator_->CommitIfDue();
  EXPECT_FALSE(Contains(FileBytes(file), "Written at the commit"));
  curator_->OnTimer(curator::TimerID_CommitDue);
  curator_->CommitIfDue();
  EXPECT_TRUE(Contains(FileBytes(file), "Written at the commit"));
}

// Calls that leave the server no idle time (nor time for its timer) do not hold commit points
// back for long: one is taken between two calls once the last is kCommitOverdue old.
TEST_F(CuratorTest, ACommitPointIsTakenBetweenCallsWithoutIdleTimeOnceTheLastIsOld) {
  auto now = std::make_shared<time_t>(1000);
  EndServer();
  NewServer([now] { return *now; });
  Face<ICategory> a = NewSubcat(Root(), "a");
  std::string file = ObjectPath(IdOf(a));
  curator_->CommitNow();
  ASSERT_EQ(a->SetName("Written between calls"), S_OK);
  *now += curator::kCommitOverdue - 1;
  curator_->CommitIfOverdue();
  EXPECT_FALSE(Contains(FileBytes(file), "Written between calls"));
  *now += 1;
  curator_->CommitIfOverdue();
  EXPECT_TRUE(Contains(FileBytes(file), "Written between calls"));
}

TEST_F(CuratorTest, ForceShutdownCommitsBeforeItStops) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  std::string file = ObjectPath(IdOf(a));
  ASSERT_EQ(a->SetName("Written at the commit"), S_OK);
  ASSERT_FALSE(Contains(FileBytes(file), "Written at the commit"));
  Face<ICuratorAdmin> admin;
  ASSERT_EQ(curator_->QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(&admin.p)),
            S_OK);
  EXPECT_EQ(admin->ForceShutdown(), S_OK);
  EXPECT_TRUE(Contains(FileBytes(file), "Written at the commit"));
  EXPECT_THAT(host_.steps, ElementsAre("disconnect", "stop"));
}

TEST_F(CuratorTest, TheStopIsACommitPoint) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  std::string file = ObjectPath(IdOf(a));
  ASSERT_EQ(a->SetName("Written at the stop"), S_OK);
  a.Release();
  EndServer();
  // Written by the server's stop, while the store itself stays open in this process.
  EXPECT_TRUE(Contains(FileBytes(file), "Written at the stop"));
}

// An object made and let go in no category (its client died before it filed it, say) is never
// stored: no commit point leaves a file that nothing reaches.
TEST_F(CuratorTest, ANewObjectIsStoredOnlyOnceACategoryHoldsIt) {
  const GUID filed = NewObject();
  const GUID never = NewObject();
  curator_->CommitNow();
  EXPECT_FALSE(PathFileExists(ObjectPath(filed).c_str()));
  EXPECT_TRUE(ObjectExists(filed));  // in memory it waits to be filed
  Face<ICategory> holder = NewSubcat(Root(), "holder");
  ASSERT_EQ(holder->AddObject(filed), S_OK);
  curator_->CommitNow();
  EXPECT_TRUE(PathFileExists(ObjectPath(filed).c_str()));
  holder.Release();
  Reopen();
  EXPECT_TRUE(ObjectExists(filed));
  EXPECT_FALSE(PathFileExists(ObjectPath(never).c_str()));
}

// A category that nothing reaches any more is stored as gone while its in-memory object waits
// (held by a client, or in the cache of released categories); linked again, it is stored whole.
TEST_F(CuratorTest, ACategoryThatNothingReachesIsStoredAsGoneUntilItIsLinkedAgain) {
  Face<ICategory> root = Root();
  Face<ICategory> held = NewSubcat(root, "held");
  const GUID id = IdOf(held);
  curator_->CommitNow();
  ASSERT_TRUE(PathFileExists(ObjectPath(id).c_str()));
  ASSERT_EQ(root->ForgetSubcat(id), S_OK);
  curator_->CommitNow();
  EXPECT_FALSE(PathFileExists(ObjectPath(id).c_str()));
  ASSERT_EQ(root->AddSubcat(id), S_OK);
  curator_->CommitNow();
  EXPECT_TRUE(PathFileExists(ObjectPath(id).c_str()));
  held.Release();
  root.Release();
  Reopen();
  Face<ICategory> again = Get(id);
  ASSERT_TRUE(again.p);
  EXPECT_EQ(NameOf(again), "held");
  EXPECT_THAT(Parents(again), ElementsAre(ArkID_Root));
}

// A reference that comes back only after the stop (a release still queued for the server's
// apartment) ends the category then: the stop never frees a category that is still referenced.
TEST_F(CuratorTest, ACategoryReferencedPastTheStopIsFreedByItsLastRelease) {
  Face<ICategory> child = NewSubcat(Root(), "Held past the stop");
  ICategory* late = child.p;
  late->AddRef();
  child.Release();
  ExpectReport("categoriesByID.IsEmpty()");
  server_->Stop();
  EXPECT_FALSE(server_->IsLive(IdOf(late)));
  char* name = nullptr;
  EXPECT_EQ(late->GetName(&name), S_OK);
  EXPECT_STREQ(name, "Held past the stop");
  CoTaskMemFree(name);
  late->Release();  // destroyed here, with the server stopped
  EndServer();
}

TEST_F(CuratorTest, ServerReferencesLockTheServer) {
  EXPECT_EQ(host_.locks, 0);
  curator_->AddRef();
  curator_->AddRef();
  EXPECT_EQ(host_.locks, 1);
  curator_->Release();
  EXPECT_EQ(host_.locks, 1);
  EXPECT_EQ(curator_->Release(), 0u);
  EXPECT_EQ(host_.locks, 0);
  // An open enumerator holds the server.
  Face<ICategoryEnum> subcats;
  ASSERT_EQ(Root()->ListSubcats(&subcats.p), S_OK);
  EXPECT_EQ(host_.locks, 1);
  subcats.Release();
  EXPECT_EQ(host_.locks, 0);
}

TEST_F(CuratorTest, SetNameAnnouncesEachChangeWithThePreviousName) {
  Face<ICategory> a = NewSubcat(Root(), "first");
  host_.fired.clear();
  ASSERT_EQ(a->SetName("first"), S_OK);
  EXPECT_TRUE(host_.fired.empty());
  ASSERT_EQ(a->SetName("second"), S_OK);
  ASSERT_EQ(a->SetName(nullptr), S_OK);
  ASSERT_GE(host_.fired.size(), 2u);
  EXPECT_EQ(host_.fired[0].oldName, "first");
  EXPECT_EQ(host_.fired[0].newName, "second");
  // The same change reaches the root.
  EXPECT_EQ(host_.fired[1].at, ArkID_Root);
  EXPECT_EQ(host_.fired.back().oldName, "second");
  EXPECT_EQ(host_.fired.back().newName, "");
}

TEST_F(CuratorTest, StoredCategoryWithoutNameLoadsUnnamed) {
  ExpectReport("Failed \"!ourName.IsEmpty()\".");
  GUID id;
  {
    Face<ICategory> unnamed;
    ASSERT_EQ(Root()->CreateSubcat(&unnamed.p), S_OK);
    id = IdOf(unnamed);
  }
  Reopen();
  Face<ICategory> again = Get(id);
  ASSERT_TRUE(again.p);
  EXPECT_EQ(NameOf(again), "");
  EXPECT_EQ(CountLogged("!ourName.IsEmpty()"), 1);
}

class TimerCallbackTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(TimerCallbackTest, RepeatingAndOneShotTimersReachTheOwner) {
  struct Owner : curator::TimerOwner {
    void OnTimer(UINT_PTR id) override { fired.push_back(id); }
    std::vector<UINT_PTR> fired;
  } owner;
  curator::TimerCallback timers(owner);
  ASSERT_TRUE(timers.CreateWindow());
  ASSERT_TRUE(timers.SetTimer(7, 10, true));
  ASSERT_TRUE(timers.SetTimer(8, 10, false));
  EXPECT_TRUE(timers.SetTimer(8, 99999, false));  // a running timer is left as it is
  // Pump the thread's messages until the repeating timer came three times (bounded wait).
  DWORD start = GetTickCount();
  while (std::count(owner.fired.begin(), owner.fired.end(), 8u) < 3 &&
         GetTickCount() - start < 10000) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    Sleep(1);
  }
  EXPECT_EQ(std::count(owner.fired.begin(), owner.fired.end(), 7u), 1);
  EXPECT_GE(std::count(owner.fired.begin(), owner.fired.end(), 8u), 3);
  EXPECT_FALSE(timers.IsSet(7));
  EXPECT_TRUE(timers.IsSet(8));
  timers.DestroyWindow();
  EXPECT_FALSE(timers.IsSet(8));
}

class CountedStringTest : public tamsel::testing::TamselTest {};

TEST_F(CountedStringTest, ReadsEscapedAndNegativeCountsAndRefusesCountsPastTheEnd) {
  struct Case {
    const char* what;
    std::string bytes;
    bool readable;
    std::string text;
  };
  auto word = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const Case cases[] = {
      {"plain", word(3) + "abc", true, "abc"},
      {"escaped", word(0x11111111) + word(2) + "xy", true, "xy"},
      {"negative", word(static_cast<uint32_t>(-2)) + "pq", true, "pq"},
      {"empty", word(0), true, ""},
      {"empty stream", "", true, ""},
      {"past the end", word(1000) + "abc", false, ""},
      {"no count", "ab", false, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    stream->Write(test.bytes.data(), static_cast<ULONG>(test.bytes.size()), nullptr);
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    if (test.readable) {
      EXPECT_EQ(curator::ReadCountedString(stream), test.text);
    } else {
      EXPECT_THROW(curator::ReadCountedString(stream), StateStreamError);
    }
    stream->Release();
  }
}

}  // namespace
}  // namespace curatortest
