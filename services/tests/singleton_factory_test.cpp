// The singleton factory with a singleton class of the test's own: one object per apartment, and
// a table that never hands out an object that has gone or that belongs to another thread.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Common/COM/SingletonFactory.h"
#include "platform/com/com.h"

struct ITestSingleton : IUnknown {
  virtual HRESULT Ping() = 0;
};
TAMSEL_INTERFACE(ITestSingleton, "{3C1D6B40-6A57-4C4E-9D0B-1F1E2A6B7C01}")

namespace {

// The objects alive now, so a test can tell a live singleton from one that has gone.
std::mutex liveLock;
std::set<const void*> live;

bool IsLive(const void* p) {
  std::lock_guard<std::mutex> hold(liveLock);
  return live.count(p) != 0;
}
size_t LiveCount() {
  std::lock_guard<std::mutex> hold(liveLock);
  return live.size();
}

class TestSingleton final : public SingletonObject<TestSingleton, ITestSingleton> {
 public:
  static constexpr bool kSingletonFactoryReports = false;
  TestSingleton() {
    std::lock_guard<std::mutex> hold(liveLock);
    live.insert(this);
  }
  HRESULT Ping() override { return S_OK; }

 private:
  ~TestSingleton() override {
    std::lock_guard<std::mutex> hold(liveLock);
    live.erase(this);
  }
};

using Factory = SingletonFactory<TestSingleton>;

enum class Apt { None, Single, Multi };

// Runs body on a new thread in the given apartment and waits for it.
void OnThread(Apt apt, const std::function<void()>& body) {
  std::thread([&] {
    if (apt == Apt::Single) {
      ASSERT_EQ(CoInitialize(nullptr), S_OK);
    } else if (apt == Apt::Multi) {
      ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    }
    body();
    if (apt != Apt::None) CoUninitialize();
  }).join();
}

ITestSingleton* CreateHere() {
  IClassFactory* factory = nullptr;
  EXPECT_EQ(Factory::GetClassObject(IID_OF(IClassFactory), reinterpret_cast<void**>(&factory)),
            S_OK);
  ITestSingleton* object = nullptr;
  EXPECT_EQ(
      factory->CreateInstance(nullptr, IID_OF(ITestSingleton), reinterpret_cast<void**>(&object)),
      S_OK);
  factory->Release();
  EXPECT_TRUE(IsLive(object));
  return object;
}

class SingletonFactoryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(LiveCount(), 0u);
    EXPECT_EQ(Factory::Table().EntryCount(), 0);
  }
};

TEST_F(SingletonFactoryTest, OneObjectPerSingleThreadedApartmentOneForTheWholeMultithreaded) {
  for (Apt apt : {Apt::None, Apt::Single}) {
    ITestSingleton *first = nullptr, *second = nullptr, *other = nullptr;
    OnThread(apt, [&] {
      first = CreateHere();
      second = CreateHere();
    });
    OnThread(apt, [&] { other = CreateHere(); });
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    first->Release();
    second->Release();
    other->Release();
  }

  ITestSingleton *a = nullptr, *b = nullptr;
  OnThread(Apt::Multi, [&] { a = CreateHere(); });
  OnThread(Apt::Multi, [&] { b = CreateHere(); });
  EXPECT_EQ(a, b);
  a->Release();
  b->Release();
}

TEST_F(SingletonFactoryTest, AggregationIsRefusedAndUnknownInterfacesAnswerNothing) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(Factory::GetClassObject(IID_OF(IClassFactory), reinterpret_cast<void**>(&factory)),
            S_OK);
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(factory, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_OF(IClassFactory), &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  factory->Release();
}

// The last release may come on any thread: every entry of the object goes with it, for a
// single-threaded apartment's object released elsewhere and for the multithreaded apartment's
// object entered under several threads.
TEST_F(SingletonFactoryTest, LastReleaseOnAnotherThreadLeavesNoEntryForTheFreedObject) {
  for (Apt apt : {Apt::Single, Apt::Multi}) {
    SCOPED_TRACE(static_cast<int>(apt));
    std::thread owner([&] {
      if (apt == Apt::Single) {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
      } else {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
      }
      ITestSingleton* mine = CreateHere();
      ITestSingleton* theirs = nullptr;
      OnThread(apt, [&] { theirs = CreateHere(); });
      mine->Release();
      // The last reference goes on another thread.
      std::thread([theirs] { theirs->Release(); }).join();
      EXPECT_EQ(LiveCount(), 0u);
      EXPECT_EQ(Factory::Table().EntryCount(), 0);

      ITestSingleton* again = CreateHere();  // a new, live object
      EXPECT_EQ(again->Ping(), S_OK);
      again->Release();
      CoUninitialize();
    });
    owner.join();
  }
}

DWORD ReusedThreadId() { return 4242; }

TEST_F(SingletonFactoryTest, ThreadIdHandedOutAgainGetsNoObjectOfTheThreadThatEnded) {
  auto previous = SingletonTable::SetThreadIdSourceForTesting(&ReusedThreadId);
  ITestSingleton* ofEndedThread = nullptr;
  OnThread(Apt::Single, [&] { ofEndedThread = CreateHere(); });  // kept alive here
  ITestSingleton* ofNewThread = nullptr;
  OnThread(Apt::Single, [&] { ofNewThread = CreateHere(); });
  EXPECT_NE(ofNewThread, ofEndedThread);
  ofNewThread->Release();
  ofEndedThread->Release();
  SingletonTable::SetThreadIdSourceForTesting(previous);
}

// Threads of both kinds create and release at once; the table stays consistent and every object
// handed out is live.
TEST_F(SingletonFactoryTest, ConcurrentCreationAndReleaseNeverHandOutAFreedObject) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      const bool mta = t % 2 == 0;
      if (mta) {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
      }
      for (int i = 0; i < 2000; ++i) {
        ITestSingleton* object = CreateHere();
        ASSERT_EQ(object->Ping(), S_OK);
        object->Release();
      }
      if (mta) CoUninitialize();
    });
  }
  for (std::thread& t : threads) t.join();
}

}  // namespace
