// Clients that go without a word: a client killed after it listened on the root, made things and
// fired events leaves a server that ends cleanly by itself.
#include <signal.h>

#include <string>
#include <vector>

#include "curator/server/tests/server_process_fixture.h"
#include "testsupport/populate_database.h"

namespace {

using servertest::ChildProcess;
using servertest::CreateLocal;
using servertest::CuratorServerTest;
using servertest::Drop;
using servertest::Hex;
using servertest::kExitStatus;

std::string Ask(ChildProcess& client, const std::string& command) {
  client.Send(command);
  return client.ReadLine().value_or("none");
}

class KilledClientTest : public CuratorServerTest {
 protected:
  // A database with the scheduler's category, as setup makes it: the server then runs the
  // scheduler, a component of its own that advises on the root as clients do.
  void MakeDatabaseWithScheduler() {
    MakeDatabase();
    auto server = StartServer();
    const tamsel::testing::PopulationReport report =
        tamsel::testing::PopulateDatabase({tamsel::testing::LibraryDir() + "/Timekeeper.so"});
    EXPECT_TRUE(report.ok) << ::testing::PrintToString(report.log);
    ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
    ASSERT_NE(curator, nullptr);
    ForceShutdown(curator);
    Drop(curator);
    EXPECT_TRUE(server->WaitExitCode().has_value());
  }
};

// The server stopped 10 s after the killed client and read a freed root category: a component
// of the server's advised on the root through a connection point while nobody held the root, so
// its advise was never counted on the root, and the stop's release of the client's sinks ended
// the root in the middle of its final release.
TEST_F(KilledClientTest, AKilledListeningClientLeavesAServerThatStopsCleanly) {
  const struct {
    const char* name;
    std::vector<std::string> steps;  // after "open"; <cat> and <obj> are filled in
  } cases[] = {
      {"listened, made a category", {"listen", "create root Made"}},
      {"listened twice, made a category and an object, fired an event",
       {"listen", "listen", "create root Made", "addobj <cat>",
        "prop <obj> {6A1C7E55-2F0B-4C1D-9E3A-5B7F8D9C0A1B}"}},
  };
  MakeDatabaseWithScheduler();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = StartServer();
    auto client = Client("Killed");
    std::string category, object;
    for (std::string step : c.steps) {
      for (auto [mark, value] : {std::pair{"<cat>", &category}, std::pair{"<obj>", &object}})
        if (size_t at = step.find(mark); at != std::string::npos) step.replace(at, 5, *value);
      const std::string answer = Ask(*client, step);
      if (step.rfind("create", 0) == 0) category = answer;
      if (step.rfind("addobj", 0) == 0) object = answer;
      ASSERT_TRUE(answer.size() == 38 || answer == Hex(S_OK)) << step << ": " << answer;
    }
    ASSERT_EQ(kill(client->pid(), SIGKILL), 0);
    ASSERT_TRUE(client->Wait());
    const std::optional<int> status = server->Wait(40000);
    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(WIFSIGNALED(*status)) << "signal " << WTERMSIG(*status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == kExitStatus) << *status;
  }
}

}  // namespace
