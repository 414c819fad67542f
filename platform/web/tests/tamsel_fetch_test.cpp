// tamsel-fetch run as a program against the test handler.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/web/tests/test_protocol/test_protocol_use.h"
#include "testsupport/tamsel_home.h"

// Starts tamsel-fetch as a child process and checks what its caller would see: exit code, standard
// output and standard error. SetUp registers the test handler first, then each Fetch spawns the
// program with this process's environment, waits for it and reads the two output files back. The
// cases expect exit code 0 for a page, 2 for a failed request and 1 for arguments it cannot use.
extern char** environ;

namespace {

struct FetchRun {
  // Stays -1 when the program could not be started, and is -1 too when a signal ended it.
  int exitCode = -1;
  std::string out;
  std::string err;
};

class TamselFetchTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override { tamsel::testing::RegisterTestProtocol(); }

  // Runs tamsel-fetch with the arguments; its output streams go through files of the test home.
  FetchRun Fetch(std::vector<std::string> args) {
    const std::string outPath = home() + "/fetch.out", errPath = home() + "/fetch.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC empties the file at each run, so one test can call Fetch repeatedly without seeing
    // earlier output.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    args.insert(args.begin(), TAMSEL_FETCH_PATH);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change between here and the
    // spawn; the list has to end with a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    FetchRun run;
    pid_t pid = -1;
    if (posix_spawn(&pid, TAMSEL_FETCH_PATH, &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      // The files are read only after the child has ended, when its output is complete. The wait
      // itself has no limit.
      waitpid(pid, &status, 0);
      run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadWholeFile(outPath).value_or("");
    run.err = ReadWholeFile(errPath).value_or("");
    return run;
  }
};

TEST_F(TamselFetchTest, PrintsThePageOrSaysWhyNot) {
  FetchRun page = Fetch({"tamtest://worker?ms=10"});
  EXPECT_EQ(page.exitCode, 0) << page.err;
  EXPECT_EQ(page.out,
            "<html><head><title>worker page</title></head><body><p id=\"value\">worker-value</p>"
            "</body></html>");

  FetchRun head = Fetch({"--head", "tamtest://sync"});
  EXPECT_EQ(head.exitCode, 0);
  EXPECT_EQ(head.out, "text/html\n0x00000000\n");

  // The program itself may run commands.
  FetchRun command = Fetch({"tamtest://sync?cmd=activate"});
  EXPECT_EQ(command.exitCode, 0);
  EXPECT_NE(command.out.find("<title>Command page</title>"), std::string::npos);

  struct Failure {
    std::vector<std::string> args;
    const char* message;
  } failures[] = {
      {{"nosuch://page"},
       "tamsel-fetch: nosuch://page: no handler is registered for the URL's "
       "scheme (0x800C000D)\n"},
      {{"tamtest://fail"}, "tamsel-fetch: tamtest://fail: the handler failed (0x80004005)\n"},
      {{"--time-limit", "100", "tamtest://hang"},
       "tamsel-fetch: tamtest://hang: the handler did not answer within the time limit "
       "(0x800C000B)\n"},
  };
  for (const Failure& f : failures) {
    FetchRun run = Fetch(f.args);
    // The URL is the last argument in each case, so it names the one that failed.
    EXPECT_EQ(run.exitCode, 2) << f.args.back();
    EXPECT_EQ(run.out, "") << f.args.back();
    EXPECT_EQ(run.err, f.message);
  }

  // A handler's error page is printed, and the failure said.
  FetchRun errorPage = Fetch({"tamtest://errorpage"});
  EXPECT_EQ(errorPage.exitCode, 2);
  EXPECT_NE(errorPage.out.find("errorpage-value"), std::string::npos);
  EXPECT_EQ(errorPage.err, "tamsel-fetch: tamtest://errorpage: the handler failed (0x80004005)\n");

  // "soon" is not a number, so the program answers with its usage text and fetches nothing.
  FetchRun usage = Fetch({"--time-limit", "soon", "tamtest://sync"});
  EXPECT_EQ(usage.exitCode, 1);
  EXPECT_NE(usage.err.find("usage: tamsel-fetch"), std::string::npos);
}

}  // namespace
