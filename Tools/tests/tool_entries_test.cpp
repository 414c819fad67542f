// The desktop entries of the database tools: the settings entry that opens the management applet
// through the applet host, named, described and drawn as the host's inquiry says, and the entry of
// the upgrade program; their texts, the inquiry of the built applet, and the files as the desktop's
// validator reads them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QImage>
#include <filesystem>

#include "Tools/setup/ToolEntries.h"
#include "Tools/setup/UserSettings.h"
#include "platform/base/files.h"
#include "testsupport/tamsel_home.h"

// POSIX leaves this declaration to the program; the validator spawned below is handed the test's
// own environment through it.
extern char** environ;

namespace {

using tamsel::setup::AppletDesktopEntry;
using tamsel::setup::AppletInquiry;
using tamsel::setup::InquireApplet;
using ::testing::HasSubstr;

TEST(ToolEntryText, TheSettingsEntryOpensTheAppletThroughTheHost) {
  // The information holds a real line break, and an entry's value must stay on one line, so the
  // expected Comment carries a backslash and an n in its place.
  const AppletInquiry applet{"Orvale database", "Line one\nline two", "/icons/StorePanel-0.png"};
  EXPECT_EQ(AppletDesktopEntry("/opt/tamsel/bin/tamsel-applet", "StorePanel.so", applet),
            "[Desktop Entry]\nType=Application\nName=Orvale database\n"
            "Comment=Line one\\nline two\nIcon=/icons/StorePanel-0.png\n"
            "Exec=/opt/tamsel/bin/tamsel-applet StorePanel.so\nTerminal=false\n"
            "Categories=Settings;\n");
  // The blank in "my tamsel" would split the command in two, so the host's path is quoted here,
  // while the path without a blank above stays bare. Only the Exec line is checked, so the
  // information and icon can be empty.
  EXPECT_THAT(AppletDesktopEntry("/home/u/my tamsel/bin/tamsel-applet", "StorePanel.so",
                                 {"Orvale database", "", ""}),
              HasSubstr("\nExec=\"/home/u/my tamsel/bin/tamsel-applet\" StorePanel.so\n"));
  EXPECT_THAT(tamsel::setup::UpdateDesktopEntry("/opt/tamsel/bin/StoreMigrator"),
              HasSubstr("\nName=Tamsel Update\n"));
  EXPECT_THAT(tamsel::setup::UpdateDesktopEntry("/opt/tamsel/bin/StoreMigrator"),
              HasSubstr("\nExec=/opt/tamsel/bin/StoreMigrator\n"));
}

class ToolEntriesTest : public tamsel::testing::TamselTest {};

TEST_F(ToolEntriesTest, TheHostSaysWhatTheManagementAppletIsCalled) {
  const std::string icons = home() + "/icons";
  const std::optional<AppletInquiry> applet =
      InquireApplet(TAMSEL_APPLET_PATH, tamsel::setup::kManagementApplet, icons);
  ASSERT_TRUE(applet);
  EXPECT_EQ(applet->name, "Orvale database");
  EXPECT_EQ(applet->information, "Provides user control of the Orvale category database.");
  EXPECT_EQ(applet->icon, icons + "/StorePanel-0.png");
  // A picture that is missing or cannot be read loads as a null image of width 0, so the width
  // check also proves that the file was written.
  const QImage icon(QString::fromStdString(applet->icon));
  EXPECT_EQ(icon.width(), 48);
  // The database drawn in blue across most of the icon.
  int blue = 0;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) {
      const QColor pixel = icon.pixelColor(x, y);
      // Nearly transparent pixels don't count, nor do white or grey ones, whose blue does not
      // exceed their red by more than 50. Of the 48 * 48 = 2304 pixels, more than 768 must pass.
      blue += pixel.alpha() > 200 && pixel.blue() > pixel.red() + 50;
    }
  EXPECT_GT(blue, 48 * 48 / 3);

  // Both failures give an empty optional: a host that does not exist, and a real host asked for an
  // applet that does not.
  EXPECT_FALSE(InquireApplet(home() + "/no-host", tamsel::setup::kManagementApplet, icons));
  EXPECT_FALSE(InquireApplet(TAMSEL_APPLET_PATH, "nowhere.so", icons));
}

TEST_F(ToolEntriesTest, TheEntriesAreWrittenAndValid) {
  std::string failure;
  ASSERT_TRUE(tamsel::setup::RegisterToolDesktopEntries(
      std::filesystem::path(TAMSEL_APPLET_PATH).parent_path().string(), &failure))
      << failure;
  const std::string applications = tamsel::setup::DesktopDataHome() + "/applications";
  const std::string settings =
      ReadWholeFile(applications + "/tamsel-database.desktop").value_or("");
  EXPECT_THAT(settings, HasSubstr("\nName=Orvale database\n"));
  EXPECT_THAT(settings, HasSubstr("\nCategories=Settings;\n"));
  // The leading blank and the line's end pin the applet as the last argument, whatever the host's
  // path is and whether or not it is quoted.
  EXPECT_THAT(settings, HasSubstr(" StorePanel.so\n"));
  EXPECT_THAT(ReadWholeFile(applications + "/tamsel-update.desktop").value_or(""),
              HasSubstr("\nName=Tamsel Update\n"));
  // The skip comes after the checks of the texts, so those still count on a machine without the
  // validator.
  if (access("/usr/bin/desktop-file-validate", X_OK) != 0)
    GTEST_SKIP() << "desktop-file-validate is not installed (Debian: desktop-file-utils)";
  for (const char* entry : {"tamsel-database.desktop", "tamsel-update.desktop"}) {
    std::string path = applications + "/" + entry;
    char program[] = "/usr/bin/desktop-file-validate";
    char* argv[] = {program, path.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so 0 means that the child was started.
    ASSERT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit status means something only after a normal exit, so a validator ended by a signal
    // fails the entry too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << entry;
  }
}

}  // namespace
