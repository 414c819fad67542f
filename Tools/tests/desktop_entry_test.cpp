// The browser's desktop entry as the desktop's openers read it: the Exec line for paths with and
// without reserved characters, and a tamsel: link handed to xdg-open and to gio, which start the
// program the entry names with the link. The openers run on a data home of the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Tools/setup/UserSettings.h"
#include "platform/base/files.h"
#include "platform/base/threads.h"
#include "Tools/tests/desktop_programs.h"
#include "testsupport/tamsel_home.h"

extern char** environ;

namespace {

using tamsel::testing::TamselTest;

// The Exec line of the entry for the program.
std::string ExecLine(const std::string& program) {
  const std::string entry = tamsel::setup::BrowserDesktopEntry(program);
  const size_t at = entry.find("\nExec=");
  return at == std::string::npos ? "" : entry.substr(at + 1, entry.find('\n', at + 1) - at - 1);
}

TEST(DesktopEntryText, ThePathIsQuotedOnlyWhereTheRulesReserveACharacter) {
  struct Case {
    std::string program;
    std::string exec;
  } cases[] = {
      {"/usr/local/bin/Tamsel", "Exec=/usr/local/bin/Tamsel %u"},
      {"/opt/tamsel-1.0/bin/Tamsel_x+y,z", "Exec=/opt/tamsel-1.0/bin/Tamsel_x+y,z %u"},
      {"/home/u/bin dir/Tamsel", "Exec=\"/home/u/bin dir/Tamsel\" %u"},
      {"/home/u/Tam$el", "Exec=\"/home/u/Tam\\\\$el\" %u"},
      {"/home/u/a\"b`c\\d", "Exec=\"/home/u/a\\\\\"b\\\\`c\\\\\\\\d\" %u"},
      {"/home/u/100%", "Exec=/home/u/100%% %u"},
      {"/home/u/it's", "Exec=\"/home/u/it's\" %u"},
      {"/home/u/line\nbreak", "Exec=\"/home/u/line\\nbreak\" %u"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExecLine(c.program), c.exec) << c.program;
}

// What an opener reported: its exit status, or -1 when it ran past the time limit.
int RunOpener(const std::vector<std::string>& command, const std::vector<std::string>& env) {
  return toolstest::RunProgram(command, env);
}
using toolstest::OnPath;

class DesktopEntryOpeners : public TamselTest {
 protected:
  void SetUp() override {
    TamselTest::SetUp();
    // The program lies in a folder whose path needs no quoting, wherever the checkout lies.
    char folder[] = "/tmp/tamsel-opener-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    probeFolder_ = folder;
    opened_ = probeFolder_ + "/opened";
    program_ = probeFolder_ + "/tamsel-probe";
    ASSERT_TRUE(WriteFileAtomically(program_,
                                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened_ +
                                        ".part'\nmv '" + opened_ + ".part' '" + opened_ + "'\n",
                                    0755));
    std::string failure;
    ASSERT_TRUE(tamsel::setup::RegisterBrowserDesktopEntry(program_, &failure)) << failure;
    ASSERT_TRUE(CreateDirectories(home() + "/config"));
  }
  void TearDown() override {
    for (const std::string& file : {opened_, program_}) std::remove(file.c_str());
    rmdir((probeFolder_ + "/bin dir").c_str());
    rmdir(probeFolder_.c_str());
    TamselTest::TearDown();
  }

  // The environment of a desktop without a desktop environment: the test's data home, no
  // session bus, no fallback browser.
  std::vector<std::string> Environment() const {
    std::vector<std::string> env = {"XDG_DATA_HOME=" + tamsel::setup::DesktopDataHome(),
                                    "XDG_CONFIG_HOME=" + home() + "/config",
                                    "HOME=" + home(),
                                    "DISPLAY=:tamsel-none",
                                    "BROWSER=false",
                                    "DBUS_SESSION_BUS_ADDRESS=disabled:"};
    for (const char* name : {"PATH", "XDG_DATA_DIRS", "XDG_RUNTIME_DIR"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
  }
  // What the program was started with; empty when it was not started within a few seconds.
  std::string Opened() {
    for (int i = 0; i < 500 && !PathFileExists(opened_.c_str()); ++i) Sleep(10);
    std::string text = ReadWholeFile(opened_).value_or("");
    std::remove(opened_.c_str());
    return text;
  }

  std::string probeFolder_, opened_, program_;
};

// The quoted program path of the Exec line was not unquoted by xdg-open's generic mode
// ("Permission denied"), so tamsel: links from other programs never reached the browser.
TEST_F(DesktopEntryOpeners, XdgOpenStartsTheBrowserWithTheLink) {
  if (!OnPath("xdg-open")) GTEST_SKIP() << "xdg-open is not installed (Debian: xdg-utils)";
  const std::string link = "tamsel:navigate?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}";
  EXPECT_EQ(RunOpener({"xdg-open", link}, Environment()), 0);
  EXPECT_EQ(Opened(), link + "\n");
}

TEST_F(DesktopEntryOpeners, GioStartsTheBrowserWithTheLink) {
  if (!OnPath("gio")) GTEST_SKIP() << "gio is not installed (Debian: libglib2.0-bin)";
  const std::string link = "tamsel:navigate?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}";
  EXPECT_EQ(RunOpener({"gio", "open", link}, Environment()), 0);
  EXPECT_EQ(Opened(), link + "\n");
  // A path that needs its quotes: gio reads them as the rules say.
  const std::string spaced = probeFolder_ + "/bin dir/tamsel $probe";
  ASSERT_TRUE(CreateDirectories(probeFolder_ + "/bin dir"));
  ASSERT_EQ(rename(program_.c_str(), spaced.c_str()), 0);
  program_ = spaced;
  std::string failure;
  ASSERT_TRUE(tamsel::setup::RegisterBrowserDesktopEntry(spaced, &failure)) << failure;
  EXPECT_EQ(RunOpener({"gio", "open", link}, Environment()), 0);
  EXPECT_EQ(Opened(), link + "\n");
}

}  // namespace
