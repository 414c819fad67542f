// Entering and leaving apartments.
#include "platform/com/apartment.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/com/com.h"

namespace {

// Checks that apartment entry is counted per thread, that a thread cannot switch kind while its
// count is above zero, and that the multithreaded apartment counts the threads inside it. The
// first test walks a table of calls and compares the thread's kind after each one; the second
// nests threads to watch the shared count rise and fall.
constexpr DWORD STA = COINIT_APARTMENTTHREADED;
constexpr DWORD MTA = COINIT_MULTITHREADED;

// Each case runs on a fresh thread: the calls in order, with the answer of each.
TEST(Apartment, InitialisationCountsAndRefusesToChangeKind) {
  // One call with its expected outcome; for Uninit only the resulting kind is checked, and the
  // other two values are fillers.
  struct Step {
    enum { Init, Uninit } op;
    DWORD kind;
    HRESULT expected;  // for Init
    ApartmentKind after;
  };
  const std::vector<std::vector<Step>> cases = {
      {{Step::Init, STA, S_OK, ApartmentKind::SingleThreaded},
       {Step::Init, STA, S_FALSE, ApartmentKind::SingleThreaded},
       {Step::Init, MTA, RPC_E_CHANGED_MODE, ApartmentKind::SingleThreaded},
       {Step::Uninit, 0, S_OK, ApartmentKind::SingleThreaded},
       {Step::Uninit, 0, S_OK, ApartmentKind::None},
       {Step::Init, MTA, S_OK, ApartmentKind::MultiThreaded}},
      {{Step::Init, MTA, S_OK, ApartmentKind::MultiThreaded},
       {Step::Init, STA, RPC_E_CHANGED_MODE, ApartmentKind::MultiThreaded},
       {Step::Init, MTA, S_FALSE, ApartmentKind::MultiThreaded},
       {Step::Uninit, 0, S_OK, ApartmentKind::MultiThreaded},
       {Step::Uninit, 0, S_OK, ApartmentKind::None},
       {Step::Uninit, 0, S_OK, ApartmentKind::None},  // one too many does nothing
       {Step::Init, STA, S_OK, ApartmentKind::SingleThreaded}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Both cases end while still initialised, so a shared thread would carry that state into the
    // next case. Joining at once keeps the captured i valid.
    std::thread([&] {
      for (size_t s = 0; s < cases[i].size(); ++s) {
        const Step& step = cases[i][s];
        SCOPED_TRACE(testing::Message() << "case " << i << " step " << s);
        if (step.op == Step::Init)
          EXPECT_EQ(CoInitializeEx(nullptr, step.kind), step.expected);
        else
          CoUninitialize();
        // A refused Init adds nothing to the count: in the first case two Uninit calls undo the
        // two accepted ones and reach None.
        EXPECT_EQ(CurrentApartmentKind(), step.after);
      }
    }).join();
  }
  EXPECT_EQ(CurrentApartmentKind(), ApartmentKind::None);  // this thread never entered
}

TEST(Apartment, MultithreadedApartmentIsSharedByItsThreads) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);  // this thread: a single-threaded apartment
  EXPECT_EQ(MultiThreadedApartmentThreads(), 0);
  ASSERT_EQ(CoInitializeEx(nullptr, MTA), RPC_E_CHANGED_MODE);
  // Leaves without CoUninitialize on purpose, so the zero after the join comes from the thread's
  // end.
  std::thread a([] { EXPECT_EQ(CoInitializeEx(nullptr, MTA), S_OK); });
  a.join();  // a thread that ends leaves its apartment
  EXPECT_EQ(MultiThreadedApartmentThreads(), 0);
  std::thread b([] {
    EXPECT_EQ(CoInitializeEx(nullptr, MTA), S_OK);
    // Runs while b is still inside, which gives 2; once c has left, b alone gives 1.
    std::thread c([] {
      EXPECT_EQ(CoInitializeEx(nullptr, MTA), S_OK);
      EXPECT_EQ(MultiThreadedApartmentThreads(), 2);
      CoUninitialize();
    });
    c.join();
    EXPECT_EQ(MultiThreadedApartmentThreads(), 1);
    CoUninitialize();
  });
  b.join();
  EXPECT_EQ(MultiThreadedApartmentThreads(), 0);
  // One call is enough, since the refused multithreaded request took no count.
  CoUninitialize();
}

}  // namespace
