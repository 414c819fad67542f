// The creation and destruction launchers, run in-process as their programs run them: the notice
// that nothing is needed (with the HTML buttons of WipeLauncher's from their stored properties),
// the carry-over of an older installation's record and the removal of its tree, and the message
// when the administration component cannot be had.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Common/RegistryKey.h"
#include "Common/files/DatabaseContent.h"
#include "Common/tests/report_fixture.h"
#include "Tools/BuildLauncher/BuildLaunch.h"
#include "Tools/WipeLauncher/WipeLaunch.h"
#include "Tools/tests/panel_fixture.h"
#include "client/StockIds.h"
#include "htmlkit/interfaces/MarkupKnob.h"
#include "platform/base/files.h"
#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "platform/ui/control_host.h"
#include "testsupport/component_library.h"
#include "testsupport/curator_server.h"

namespace dbtoolstest {
namespace {

constexpr char kOlderCurator[] = "Software\\Greyfen\\Curator";
constexpr char kOlderStores[] = "Software\\Greyfen\\Curator\\ObjectStores";
constexpr char kStores[] = "Software\\Orvale\\Curator\\ObjectStores";
constexpr char kRecordGuid[] = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

class LaunchersTest : public ToolUiTest {
 protected:
  std::string Folder() const { return home() + "/database"; }
  // The folder as a finished population leaves it, as far as the launcher looks: the object file
  // of "The Category tree" (a compound file's first sector, signature and all).
  void MakeReadyFolder() const {
    ASSERT_TRUE(CreateDirectories(Folder()));
    const std::string signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    ASSERT_TRUE(WriteFileAtomically(ObjectFilePath(Folder(), ArkID_CategoryTree),
                                    signature + std::string(504, '\0')));
  }
  static bool KeyExists(const char* path) {
    RegistryKey user;
    user.Open(HKEY_CURRENT_USER, nullptr, KEY_READ);
    return user.KeyPathExists(path);
  }
  static std::string Value(const std::string& key, const char* name) {
    try {
      RegistryKey open;
      open.Open(HKEY_CURRENT_USER, key.c_str(), KEY_READ);
      return open.GetString(name);
    } catch (const RegKeyError&) {
      return "(none)";
    }
  }
  static void SetValue(const std::string& key, const char* name, const std::string& value) {
    RegistryKey made;
    made.Create(HKEY_CURRENT_USER, key.c_str(), KEY_ALL_ACCESS);
    made.SetString(name, value);
  }
  // Runs the launcher's work; what the dialog of that caption showed, if it showed.
  static std::optional<DialogView> Launch(void (*run)(), const char* caption,
                                          const std::function<void(Dialog&)>& look = nullptr) {
    std::optional<DialogView> shown;
    tamsel::testing::DialogAnswer answer(caption, [&](Dialog& dialog) {
      if (look) look(dialog);
      shown = ReadDialog(dialog);
      Click(dialog, IDOK);
      EXPECT_TRUE(dialog.Ended());
    });
    run();
    return shown;
  }
};

TEST_F(LaunchersTest, BuildLauncherWithAReadyDatabaseSaysSoAndRemovesTheOlderTree) {
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Folder()));
  MakeReadyFolder();
  SetValue(std::string(kOlderStores) + "\\Primary", "Path", home() + "/older");
  SetValue(kOlderCurator, "Installed", "1.5");
  ASSERT_FALSE(CreationNeeded());
  const std::optional<DialogView> shown = Launch(&RunBuildLauncher, "Creation is not needed");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text.at(IDOK), "Close");
  EXPECT_FALSE(KeyExists(kOlderCurator));
  // Nothing was copied from it.
  EXPECT_EQ(Value(std::string(kStores) + "\\Primary", "Path"), Folder());
  EXPECT_EQ(Value(std::string(kStores) + "\\Primary", "GUID"), kRecordGuid);
}

TEST_F(LaunchersTest, BuildLauncherCarriesOverTheOlderRecord) {
  MakeReadyFolder();
  const std::string older = std::string(kOlderStores);
  SetValue(older, "Last backup", home() + "/backups/old");
  SetValue(older + "\\Primary", "GUID", kRecordGuid);
  SetValue(older + "\\Primary", "Desc", "The category database of the current user.");
  SetValue(older + "\\Primary", "Path", Folder());
  SetValue(older + "\\Web clippings", "Path", home() + "/Clips");
  SetValue(older + "\\Primary\\Deeper", "Kept", "no");
  // A value of the current key that the older one has too is overwritten; others stay.
  SetValue(kStores, "Last backup", home() + "/backups/new");
  SetValue(kStores, "Own", "stays");
  ASSERT_TRUE(CreationNeeded());

  // The record names a folder that exists: once carried over, nothing needs creating.
  const std::optional<DialogView> shown = Launch(&RunBuildLauncher, "Creation is not needed");
  EXPECT_TRUE(shown);
  EXPECT_FALSE(KeyExists(kOlderCurator));
  EXPECT_EQ(Value(kStores, "Last backup"), home() + "/backups/old");
  EXPECT_EQ(Value(kStores, "Own"), "stays");
  EXPECT_EQ(Value(std::string(kStores) + "\\Primary", "GUID"), kRecordGuid);
  EXPECT_EQ(Value(std::string(kStores) + "\\Primary", "Path"), Folder());
  EXPECT_EQ(Value(std::string(kStores) + "\\Web clippings", "Path"), home() + "/Clips");
  // One level of subkeys only.
  EXPECT_FALSE(KeyExists("Software\\Orvale\\Curator\\ObjectStores\\Primary\\Deeper"));
  EXPECT_TRUE(PrimaryDBExists());
}

// A record naming a folder of the user's: neither ready nor to be filled. The box names it, and
// nothing is written into it.
TEST_F(LaunchersTest, BuildLauncherTellsOfARecordedFolderThatHoldsNoDatabase) {
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Folder()));
  ASSERT_TRUE(WriteFileAtomically(Folder() + "/letter.txt", "Dear Sir,"));
  EXPECT_FALSE(Launch(&RunBuildLauncher, "Creation is not needed"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, NoDatabaseInFolderText(Folder()));
  EXPECT_EQ(Boxes()[0].type & 0xF0, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_FALSE(PathFileExists((Folder() + "/CreateIncomplete").c_str()));
  EXPECT_EQ(ReadWholeFile(Folder() + "/letter.txt"), "Dear Sir,");
}

// A folder without "The Category tree" was never populated, whether or not it holds the flag: a
// population whose flag was removed before the server stored it left such a folder.
TEST_F(LaunchersTest, CreationIsNeededWithoutARecordAFolderOrAFinishedPopulation) {
  EXPECT_TRUE(CreationNeeded());
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Folder(), false));
  EXPECT_TRUE(CreationNeeded());
  ASSERT_TRUE(CreateDirectories(Folder()));
  EXPECT_TRUE(CreationNeeded());
  MakeReadyFolder();
  EXPECT_FALSE(CreationNeeded());
  ASSERT_TRUE(WriteFileAtomically(Folder() + "/CreateIncomplete", ""));
  EXPECT_TRUE(CreationNeeded());
}

TEST_F(LaunchersTest, WipeLauncherWithoutADatabaseShowsItsHtmlButtons) {
  for (const char* library : {MARKUPKNOB_LIBRARY_PATH, MARKUPSTYLER_LIBRARY_PATH})
    ASSERT_EQ(
        tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(library), "DllRegisterServer"),
        S_OK);
  // A record whose folder is missing counts as no database, and stays.
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Folder(), false));
  std::vector<std::string> contents;
  std::vector<SHORT> types;
  const std::optional<DialogView> shown =
      Launch(&RunWipeLauncher, "Destruction is not needed", [&](Dialog& dialog) {
        for (int id : {IDC_NO_DATABASE_TITLE, IDC_NO_DATABASE_TEXT}) {
          ControlHost* host = dialog.EmbeddedControl(id);
          ASSERT_NE(host, nullptr) << id;
          DMarkupKnob* knob = nullptr;
          ASSERT_EQ(host->Query(&knob), S_OK);
          char* html = nullptr;
          SHORT type = -1;
          knob->get_Content(&html);
          knob->get_ButtonType(&type);
          contents.push_back(html ? html : "");
          types.push_back(type);
          CoTaskMemFree(html);
          knob->Release();
        }
      });
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text.at(IDOK), "OK");
  EXPECT_THAT(contents,
              ::testing::ElementsAre(
                  "<style> p {font: 8pt bold \"Verdana\"} </style><p>No database currently "
                  "exists</p>",
                  "<style> p {font: 8pt \"Verdana\"} </style><p>There is no database listed for "
                  "you;  no database files should exist any more.</p>"));
  EXPECT_THAT(types, ::testing::ElementsAre(kKnobNone, kKnobNone));
  EXPECT_TRUE(PrimaryDBRegExists());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LaunchersTest, WipeLauncherWithoutTheAdministrationComponentSaysSo) {
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Folder()));
  EXPECT_FALSE(Launch(&RunWipeLauncher, "Destruction is not needed"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "Couldn't contact the database administration tool.\nPlease repair the installation "
            "with the Setup program.");
  EXPECT_EQ(Boxes()[0].type & 0xF0, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_TRUE(PrimaryDBExists());
}

}  // namespace
}  // namespace dbtoolstest
