// The .category file type and the file managers' actions as setting up writes them, read by the
// desktop's own tools on a data home of the test's own: desktop-file-validate, the MIME type
// xdg-mime and gio name for a .category file, gio opening one with the launcher, the GNOME Files
// scripts run as GNOME Files runs them, the KDE service menus and the "New" menu's template. The
// launcher and the host are stand-ins that write down how they were started.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "Tools/setup/FileManagerIntegration.h"
#include "Tools/setup/UserSettings.h"
#include "platform/base/files.h"
#include "Tools/tests/desktop_programs.h"
#include "testsupport/tamsel_home.h"

namespace {

using namespace tamsel::setup;
using toolstest::OnPath;
using toolstest::RunProgram;

class FileManagerIntegration : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    TamselTest::SetUp();
    // The stand-ins lie in a folder whose path needs no quoting, wherever the checkout lies.
    char folder[] = "/tmp/tamsel-actions-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    probes_ = folder;
    programs_.launcher = probes_ + "/tamsel-launch";
    programs_.host = probes_ + "/tamsel-shellhost";
    for (const std::string& program : {programs_.launcher, programs_.host})
      ASSERT_TRUE(WriteFileAtomically(program,
                                      "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + Record() +
                                          ".part'\nmv '" + Record() + ".part' '" + Record() +
                                          "'\n",
                                      0755));
    ASSERT_TRUE(CreateDirectories(home() + "/config"));
    std::string failure;
    std::vector<std::string> notes;
    ASSERT_TRUE(RegisterFileManagerIntegration(programs_, &failure, &notes)) << failure;
    EXPECT_TRUE(notes.empty()) << notes.front();
  }
  void TearDown() override {
    for (const std::string& file : {Record(), programs_.launcher, programs_.host})
      std::remove(file.c_str());
    rmdir(probes_.c_str());
    TamselTest::TearDown();
  }

  std::string Record() const { return probes_ + "/started"; }
  // How a stand-in was started, one word a line, its own path first; empty when none was
  // within a few seconds.
  std::string Started() {
    for (int i = 0; i < 500 && !PathFileExists(Record().c_str()); ++i) Sleep(10);
    std::string text = ReadWholeFile(Record()).value_or("");
    std::remove(Record().c_str());
    return text;
  }
  // A desktop without a session: the test's data home, no session bus.
  std::vector<std::string> Environment(const std::string& desktop = "") const {
    std::vector<std::string> env = {"XDG_DATA_HOME=" + DesktopDataHome(),
                                    "XDG_CONFIG_HOME=" + home() + "/config",
                                    "HOME=" + home(),
                                    "DISPLAY=:tamsel-none",
                                    "DBUS_SESSION_BUS_ADDRESS=disabled:"};
    if (!desktop.empty()) env.push_back("XDG_CURRENT_DESKTOP=" + desktop);
    for (const char* name : {"PATH", "XDG_DATA_DIRS", "XDG_RUNTIME_DIR"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
  }
  std::string CategoryFile(const std::string& name) {
    const std::string path = home() + "/" + name;
    EXPECT_TRUE(WriteFileAtomically(path, UnboundCategoryFile(), 0644));
    return path;
  }

  std::string probes_;
  ShellPrograms programs_;
};

TEST_F(FileManagerIntegration, TheDesktopEntriesAreValid) {
  if (!OnPath("desktop-file-validate"))
    GTEST_SKIP() << "desktop-file-validate is not installed (Debian: desktop-file-utils)";
  for (const char* entry : {kCategoryEntryName, kAddEntryName}) {
    std::string output;
    EXPECT_EQ(RunProgram({"desktop-file-validate", DesktopDataHome() + "/applications/" + entry},
                  Environment(), &output),
              0)
        << entry << ": " << output;
    EXPECT_EQ(output, "") << entry;
  }
  // The desktop database names the launcher's entry for the type.
  const std::string cache =
      ReadWholeFile(DesktopDataHome() + "/applications/mimeinfo.cache").value_or("");
  EXPECT_NE(cache.find(std::string(kCategoryMimeType) + "=" + kCategoryEntryName),
            std::string::npos)
      << cache;
}

TEST_F(FileManagerIntegration, TheDesktopNamesTheTypeAndOpensTheFileWithTheLauncher) {
  if (!OnPath("xdg-mime") || !OnPath("gio"))
    GTEST_SKIP() << "xdg-mime or gio is not installed (Debian: xdg-utils, libglib2.0-bin)";
  const std::string file = CategoryFile("Garden.category");
  std::string type;
  EXPECT_EQ(RunProgram({"xdg-mime", "query", "filetype", file}, Environment("GNOME"), &type), 0);
  EXPECT_EQ(type, std::string(kCategoryMimeType) + "\n");
  std::string opener;
  EXPECT_EQ(RunProgram({"xdg-mime", "query", "default", kCategoryMimeType}, Environment(), &opener), 0);
  EXPECT_EQ(opener, std::string(kCategoryEntryName) + "\n");
  // A double click: the launcher with the library, its entry point and the file.
  EXPECT_EQ(RunProgram({"gio", "open", file}, Environment()), 0);
  EXPECT_EQ(Started(), programs_.launcher + "\nArkDossier\nLaunch_PrimaryArk\n" + file + "\n");
}

TEST_F(FileManagerIntegration, TheGnomeFilesScriptsRunTheHostOnTheSelection) {
  const std::string scripts = DesktopDataHome() + "/nautilus/scripts/";
  const std::string category = CategoryFile("Work.category");
  ASSERT_TRUE(WriteFileAtomically(home() + "/it's a note.txt", "note", 0644));
  // GNOME Files runs a script in the folder shown, with the selected names as its arguments.
  EXPECT_EQ(RunProgram({scripts + "Add to Tamsel's My New Clips", "it's a note.txt", "Work.category"},
                Environment(), nullptr, home()),
            0);
  EXPECT_EQ(Started(), programs_.host + "\ninvoke\nAdd\nit's a note.txt\nWork.category\n");
  const struct {
    const char* script;
    const char* verb;
  } category_scripts[] = {{"Tamsel Category Commands", "menu"},
                          {"Tamsel Category Bindings", "properties"},
                          {"Tamsel Drop Window", "drop"}};
  for (const auto& s : category_scripts) {
    EXPECT_EQ(RunProgram({scripts + s.script, category}, Environment()), 0) << s.script;
    EXPECT_EQ(Started(), programs_.host + "\n" + s.verb + "\n" + category + "\n");
  }
  // On other files they do nothing.
  EXPECT_EQ(RunProgram({scripts + "Tamsel Category Commands", home() + "/it's a note.txt"}, Environment()),
            0);
  EXPECT_FALSE(PathFileExists(Record().c_str()));
}

TEST_F(FileManagerIntegration, KdeServiceMenusAndTheNewMenusTemplate) {
  const std::string menus = DesktopDataHome() + "/kio/servicemenus/";
  for (const char* menu : {"tamsel-add.desktop", "tamsel-category.desktop"}) {
    struct stat info {};
    ASSERT_EQ(stat((menus + menu).c_str(), &info), 0) << menu;
    EXPECT_TRUE(info.st_mode & S_IXUSR) << "KDE takes only service menus that may be run";
  }
  const std::string add = ReadWholeFile(menus + "tamsel-add.desktop").value_or("");
  EXPECT_NE(add.find("X-KDE-ServiceTypes=KonqPopupMenu/Plugin"), std::string::npos);
  EXPECT_NE(add.find("Exec=" + programs_.host + " invoke Add %F"), std::string::npos);
  const std::string category = ReadWholeFile(menus + "tamsel-category.desktop").value_or("");
  for (const char* verb : {"menu", "properties", "drop"})
    EXPECT_NE(category.find("Exec=" + programs_.host + " " + verb + " %f"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(home() + "/templates/Category File.category"), UnboundCategoryFile());
  // Set up again: the template the user may have changed stays.
  ASSERT_TRUE(WriteFileAtomically(home() + "/templates/Category File.category", "mine", 0644));
  std::string failure;
  std::vector<std::string> notes;
  ASSERT_TRUE(RegisterFileManagerIntegration(programs_, &failure, &notes)) << failure;
  EXPECT_EQ(ReadWholeFile(home() + "/templates/Category File.category"), "mine");
}

}  // namespace
