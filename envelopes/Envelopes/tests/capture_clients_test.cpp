// Page capture with the server program and real client processes: two processes that capture
// pages of the same title at once get two clipping folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/PathText.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "curator/server/tests/server_process_fixture.h"
#include "envelopes/Envelopes/tests/envelope_files.h"
#include "testsupport/clippings_database.h"

namespace {

using ::testing::UnorderedElementsAre;

// Each test gets a running server, a database and a clippings folder, to which the client
// processes connect on their own.
class CaptureClientsTest : public servertest::CuratorServerTest {
 protected:
  void SetUp() override {
    CuratorServerTest::SetUp();
    MakeDatabase();
    ASSERT_TRUE(tamsel::testing::PopulateWithClippingsFolder(Clips()));
  }
  void TearDown() override {
    // The server is shut down through services_ before that is replaced, and both happen before
    // the base class takes its own setup down.
    if (Face<ICurator> server = services_.GetCurator(); server.p) ForceShutdown(server.p);
    services_ = PelServices();
    CuratorServerTest::TearDown();
  }
  std::string Clips() const { return home() + "/Clips"; }

  PelServices services_;
};

TEST_F(CaptureClientsTest, TwoProcessesCapturingPagesOfOneTitleGetTwoFolders) {
  // In the order capture_process expects: the page's text first, its source URL second.
  const std::vector<std::string> args = {
      "<html><head><title>Same Title</title></head><body>page</body></html>",
      "http://127.0.0.1:1/page.html"};
  std::vector<std::unique_ptr<tamsel::testing::ChildProcess>> clients;
  for (int i = 0; i < 2; ++i)
    clients.push_back(std::make_unique<tamsel::testing::ChildProcess>(CAPTURE_PROCESS_PATH, args));
  // Sent only after both processes were created; each waits for this line, so the two captures can
  // overlap.
  for (auto& client : clients) EXPECT_TRUE(client->Send("go"));
  std::vector<std::string> answers;
  for (auto& client : clients) {
    // A client that prints nothing yields "no answer", which fails the comparison below with a
    // readable text.
    answers.push_back(client->ReadLine(60000).value_or("no answer"));
    EXPECT_EQ(client->WaitExitCode(), 0);
  }
  // Either process may claim the plain name first, so the order of the answers is left open.
  EXPECT_THAT(answers, UnorderedElementsAre(PathText::ToUrl(Clips() + "/Same Title/index.htm"),
                                            PathText::ToUrl(Clips() + "/Same Title-1/index.htm")));
  // Also shows that no other file or folder was left behind by the two claims.
  EXPECT_THAT(envelopetest::Listing(Clips()),
              UnorderedElementsAre("Same Title/", "Same Title/index.htm", "Same Title-1/",
                                   "Same Title-1/index.htm"));
}

}  // namespace
