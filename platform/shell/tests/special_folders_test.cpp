// The special folders: the application-data folder is the per-user data folder; the documents
// folder is TAMSEL_HOME's own, else the XDG documents folder of user-dirs.dirs, else the home.
#include "platform/shell/special_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/base/files.h"
#include "platform/base/userdirs.h"
#include "testsupport/tamsel_home.h"

namespace {

class SpecialFoldersTest : public tamsel::testing::TamselTest {
 protected:
  // Runs `check` with TAMSEL_HOME unset and HOME and XDG_CONFIG_HOME inside the test's home.
  template <class Check>
  void WithoutTamselHome(Check check) {
    const std::string saved = std::getenv("TAMSEL_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    unsetenv("TAMSEL_HOME");
    setenv("HOME", (saved + "/u").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (saved + "/u/.config").c_str(), 1);
    check(saved + "/u");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", savedHome.c_str(), 1);
    setenv("TAMSEL_HOME", saved.c_str(), 1);
  }
  static std::string Folder(int csidl, BOOL create = FALSE) {
    std::string path = "unset";
    return SHGetSpecialFolderPath(nullptr, &path, csidl, create) ? path : "refused";
  }
};

TEST_F(SpecialFoldersTest, DataAndDocumentsFolders) {
  EXPECT_EQ(Folder(CSIDL_APPDATA), DataFolder());
  EXPECT_EQ(Folder(CSIDL_PERSONAL), home() + "/documents");
  EXPECT_FALSE(IsDirectory(home() + "/documents"));
  EXPECT_EQ(Folder(CSIDL_PERSONAL | CSIDL_FLAG_CREATE), home() + "/documents");
  EXPECT_TRUE(IsDirectory(home() + "/documents"));
  EXPECT_EQ(Folder(0x0010), "refused");  // the desktop folder is not one of them

  WithoutTamselHome([&](const std::string& user) {
    EXPECT_EQ(Folder(CSIDL_PERSONAL), user);  // no user-dirs.dirs: the home
    ASSERT_TRUE(CreateDirectories(user + "/.config"));
    ASSERT_TRUE(WriteFileAtomically(user + "/.config/user-dirs.dirs",
                                    "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                    "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
    EXPECT_EQ(Folder(CSIDL_PERSONAL), user + "/Dokumente");
    ASSERT_TRUE(WriteFileAtomically(user + "/.config/user-dirs.dirs",
                                    "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n"));
    EXPECT_EQ(Folder(CSIDL_PERSONAL), "/srv/papers");
  });
}

}  // namespace
