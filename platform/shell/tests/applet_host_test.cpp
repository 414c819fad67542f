// The applet host as a program: the messages an applet library gets and their order, the
// inquiry's names, information and icons, and the libraries it refuses, which are never opened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "testsupport/child_process.h"
#include "testsupport/tamsel_home.h"

namespace {

using tamsel::testing::ChildProcess;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AppletHostTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    setenv("PROBE_APPLET_LOG", Log().c_str(), 1);
    unsetenv("PROBE_APPLET_REFUSE");
  }
  void TearDown() override {
    unsetenv("PROBE_APPLET_LOG");
    unsetenv("PROBE_APPLET_REFUSE");
  }
  std::string Log() const { return home() + "/applet.log"; }
  std::vector<std::string> Messages() const {
    std::vector<std::string> lines;
    const std::string text = ReadWholeFile(Log()).value_or("");
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }
  // Runs the host; its exit code, with what it printed in *output (standard error too, unless
  // only the output is asked for).
  static int Host(const std::vector<std::string>& args, std::string* output,
                  bool onlyOutput = false) {
    ChildProcess host(TAMSEL_APPLET_PATH, args, !onlyOutput);
    output->clear();
    while (std::optional<std::string> line = host.ReadLine(60000)) *output += *line + "\n";
    return host.WaitExitCode(60000).value_or(-1);
  }
};

TEST_F(AppletHostTest, OpensTheAppletAskedForInTheControlPanelsOrder) {
  std::string output;
  ASSERT_EQ(Host({PROBE_APPLET_PATH, "1"}, &output), 0) << output;
  EXPECT_THAT(Messages(),
              ElementsAre("INIT", "GETCOUNT", "INQUIRE 0", "INQUIRE 1", "DBLCLK 1 101", "apartment",
                          "ui", "dialog ended 7", "STOP 0 100", "STOP 1 101", "EXIT"));
  // The first applet by default.
  std::filesystem::remove(Log());
  ASSERT_EQ(Host({PROBE_APPLET_PATH}, &output), 0) << output;
  EXPECT_THAT(Messages(), ::testing::Contains("DBLCLK 0 100"));
}

TEST_F(AppletHostTest, ARefusalOrAMissingAppletEndsTheLibrary) {
  std::string output;
  EXPECT_EQ(Host({PROBE_APPLET_PATH, "2"}, &output), 3);
  EXPECT_THAT(output, HasSubstr("there is none at 2"));
  EXPECT_THAT(Messages(), ElementsAre("INIT", "GETCOUNT", "INQUIRE 0", "INQUIRE 1", "STOP 0 100",
                                      "STOP 1 101", "EXIT"));
  std::filesystem::remove(Log());
  setenv("PROBE_APPLET_REFUSE", "1", 1);
  EXPECT_EQ(Host({PROBE_APPLET_PATH}, &output), 2);
  EXPECT_THAT(output, HasSubstr("refused to start"));
  EXPECT_THAT(Messages(), ElementsAre("INIT"));  // freed at once, without CPL_EXIT
}

TEST_F(AppletHostTest, RefusesLibrariesThatAreNotInstalledWithoutOpeningThem) {
  // The same library copied out of the installation, a library the manifest does not list, one
  // without CPlApplet, a name that is nowhere, and a usage error.
  const std::string copy = home() + "/copied-applet.so";
  std::filesystem::copy_file(PROBE_APPLET_PATH, copy);
  std::string output;
  for (const std::string& library : {copy, std::string(UNLISTED_APPLET_PATH)}) {
    EXPECT_EQ(Host({library}, &output), 2) << library;
    EXPECT_THAT(output, HasSubstr("is no library installed with Tamsel"));
  }
  EXPECT_EQ(Host({"nowhere.so"}, &output), 2);
  EXPECT_EQ(Host({NOT_AN_APPLET_PATH}, &output), 2);
  EXPECT_THAT(output, HasSubstr("holds no applet"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Host({}, &output), 1);
  EXPECT_EQ(Host({PROBE_APPLET_PATH, "first"}, &output), 1);
}

TEST_F(AppletHostTest, InquiryPrintsNamesAndInformationAndWritesTheIcons) {
  const std::string icons = home() + "/icons";
  std::string output;
  ASSERT_EQ(Host({"--inquire", PROBE_APPLET_PATH, icons}, &output, true), 0) << output;
  const std::string stem = std::filesystem::path(PROBE_APPLET_PATH).stem().string();
  EXPECT_EQ(output, "0\tFirst probe\tThe first of the probe's applets.\t" + icons + "/" + stem +
                        "-0.png\n1\tSecond probe\tThe second one.\t" + icons + "/" + stem +
                        "-1.png\n");
  const QImage icon(QString::fromStdString(icons + "/" + stem + "-0.png"));
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.width(), 48);
  EXPECT_EQ(icon.pixelColor(1, 1).red(), 0xC0);  // the frame of the probe's icon
  EXPECT_EQ(icon.pixelColor(24, 24), QColor(Qt::white));
  EXPECT_THAT(Messages(), ElementsAre("INIT", "GETCOUNT", "INQUIRE 0", "INQUIRE 1", "STOP 0 100",
                                      "STOP 1 101", "EXIT"));
  // Without a folder no icon is written.
  ASSERT_EQ(Host({"--inquire", PROBE_APPLET_PATH}, &output, true), 0);
  EXPECT_THAT(output, HasSubstr("0\tFirst probe\tThe first of the probe's applets.\t\n"));
}

}  // namespace
