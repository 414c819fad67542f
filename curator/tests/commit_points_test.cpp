// The server's commit points commit the handlers aggregated into its live categories and into the
// released ones it keeps, so that a handler with state of its own (the category cache, an index)
// writes it once per commit point, and once more when the server stops.
#include <gtest/gtest.h>

#include "Common/COM/HandlerClasses.h"
#include "curator/tests/curator_fixture.h"
#include "store/PelItem/tests/handler_probe.h"

namespace curatortest {
namespace {

class CommitPointTest : public CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(PROBE_LIBRARY_PATH),
                                              "DllRegisterServer"),
              S_OK);
    MarkHandlerClass(CLSID_HandlerProbe);
  }
  // IPelPersist::Commit calls of probe handlers in this process so far.
  static LONG Commits(IHandlerProbe* probe) {
    LONG made = 0, commits = 0;
    probe->GetCounts(&made, &commits);
    return commits;
  }
};

TEST_F(CommitPointTest, ACommitPointAndTheStopCommitTheHandlersOfLiveCategories) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  ASSERT_EQ(a->AddHandler(CLSID_HandlerProbe), S_OK);
  Face<IHandlerProbe> probe;
  ASSERT_EQ(a->QueryInterface(IID_OF(IHandlerProbe), reinterpret_cast<void**>(&probe.p)), S_OK);
  const LONG before = Commits(probe);
  curator_->CommitIfDue();  // none due
  EXPECT_EQ(Commits(probe), before);
  curator_->MarkCommitDue();
  curator_->CommitIfDue();
  EXPECT_EQ(Commits(probe), before + 1);
  // The stop commits it once more, while the category is still whole (held here, as the server
  // reports).
  ExpectReport("categoriesByID.IsEmpty()");
  server_->Stop();
  EXPECT_EQ(Commits(probe), before + 2);
  probe.Release();
  a.Release();
}

// A released category waits in the server's cache with its handlers until it is destroyed: a
// commit point taken meanwhile left out what its index had changed, so after a crash the index
// missed entries that the objects' own stored values had.
TEST_F(CommitPointTest, ACommitPointAlsoCommitsTheHandlersOfReleasedCategories) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  ASSERT_EQ(a->AddHandler(CLSID_HandlerProbe), S_OK);
  Face<IHandlerProbe> probe;
  ASSERT_EQ(a->QueryInterface(IID_OF(IHandlerProbe), reinterpret_cast<void**>(&probe.p)), S_OK);
  const LONG before = Commits(probe);
  probe.Release();
  a.Release();  // released: kept in the server's cache, its handler with it
  curator_->CommitNow();
  Face<IHandlerProbe> counts;  // a probe of its own, to read the process's counts
  ASSERT_EQ(CoCreateInstance(CLSID_HandlerProbe, nullptr, CLSCTX_INPROC_SERVER,
                             IID_OF(IHandlerProbe), reinterpret_cast<void**>(&counts.p)),
            S_OK);
  EXPECT_EQ(Commits(counts), before + 1);
}

}  // namespace
}  // namespace curatortest
