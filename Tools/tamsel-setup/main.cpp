// tamsel-setup: makes the system usable for the current user. Registers the installed component
// libraries of the installation (../lib beside the program's folder, as its manifest lists them)
// and the database server program (in the program's own folder), and runs the explorer bar's
// installation step; points the pages' style and documents settings at the installation's share
// folder (../share/tamsel) and records the folder of component libraries in the install record;
// records the folder of web clippings, registers the browser program for tamsel: links (a desktop
// entry) and as the program that serves ArkBrowser, writes the web host's desktop entry, puts the
// database management applet into the desktop's settings and the upgrade program among the
// applications (desktop entries too), and registers the .category file type with its launcher and
// the file managers' actions of the extensions; when the user has no database, creates the default
// one and populates it through the administration's population, printing what the creation wizard
// would show; it says the database is initialized only once the server has stored it. Run again it
// only registers again; a database whose population did not finish (PopulationUnfinished) is
// populated again; a recorded folder that holds something but no database is refused, untouched.
// Ends with 0 when every step succeeded, 1 otherwise.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/COM/guid.h"
#include "Common/ClientExceptions.h"
#include "Common/ErrorAndMessage.h"
#include "Common/PrimaryDB.h"
#include "Common/files/DatabaseContent.h"
#include "Tools/setup/ComponentRegistration.h"
#include "Tools/setup/FileManagerIntegration.h"
#include "Tools/setup/InstallationSettings.h"
#include "Tools/setup/ToolEntries.h"
#include "Tools/setup/UserSettings.h"
#include "Tools/tamsel-setup/PrintedPopulation.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/Population.h"
#include "admin/shared/StockWebInstall.h"
#include "client/CommitPointFace.h"
#include "platform/base/exception.h"
#include "platform/base/module.h"
#include "platform/com/com.h"

namespace {

namespace fs = std::filesystem;
using namespace tamsel::setup;

struct Installation {
  std::string programFolder;
  std::string libraryFolder;
  std::string serverProgram;
  std::string shareFolder;
  std::string browserProgram;
  std::string webHostProgram;
  ShellPrograms shell;
};

Installation ThisInstallation() {
  std::error_code error;
  const fs::path programFolder = fs::path(ModuleFileName(nullptr)).parent_path();
  return {
      programFolder.string(),
      fs::weakly_canonical(programFolder / ".." / "lib", error).string(),
      (programFolder / "Curator").string(),
      fs::weakly_canonical(programFolder / ".." / "share" / "tamsel", error).string(),
      (programFolder / "Tamsel").string(),
      (programFolder / "tamsel-web").string(),
      {(programFolder / "tamsel-launch").string(), (programFolder / "tamsel-shellhost").string()}};
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tamsel-setup: %s\n", message.c_str());
  return 1;
}

std::string TextOf(const CException& e) {
  char text[512];
  return e.GetErrorMessage(text, sizeof text) ? text : "an undescribed error";
}

bool RegisterComponents(const Installation& installation) {
  ComponentRegistration libraries = RegisterComponentLibraries(installation.libraryFolder);
  for (const std::string& failure : libraries.failures) Fail(failure);
  if (libraries.registered.empty()) {
    Fail("no component library found in " + installation.libraryFolder);
    return false;
  }
  std::printf("Registered %zu component libraries from %s.\n", libraries.registered.size(),
              installation.libraryFolder.c_str());
  return libraries.failures.empty();
}

bool RegisterServer(const Installation& installation) {
  if (!fs::is_regular_file(installation.serverProgram)) {
    Fail("the database server " + installation.serverProgram + " is missing");
    return false;
  }
  std::string failure;
  if (!RegisterServerProgram(installation.serverProgram, &failure)) {
    Fail(failure);
    return false;
  }
  std::printf("Registered the database server %s.\n", installation.serverProgram.c_str());
  if (InstallExplorerBar(installation.libraryFolder))
    std::printf("Installed the explorer bar for the web host's side bar.\n");
  return true;
}

bool WriteSettings(const Installation& installation) {
  std::string failure;
  if (!WriteInstallationSettings(installation.shareFolder, &failure) ||
      !WriteProgramsFolder(installation.libraryFolder, &failure)) {
    Fail(failure);
    return false;
  }
  std::printf("Pointed the page style and documents at %s.\n", installation.shareFolder.c_str());
  return true;
}

// The database management in the desktop's settings and the upgrade program among the
// applications, when the build has them.
bool WriteToolEntries(const Installation& installation) {
  const fs::path folder(installation.programFolder);
  if (!fs::is_regular_file(folder / "tamsel-applet") ||
      !fs::is_regular_file(folder / "StoreMigrator"))
    return true;
  std::string failure;
  if (!RegisterToolDesktopEntries(installation.programFolder, &failure)) {
    Fail(failure);
    return false;
  }
  std::printf(
      "Put the database management into the desktop's settings and Tamsel Update among "
      "the applications, in %s.\n",
      DesktopDataHome().c_str());
  return true;
}

// The folder of web clippings, the browser's desktop entry with the tamsel: link handler and its
// class, and the web host's desktop entry.
bool WriteUserSettings(const Installation& installation) {
  std::string failure;
  const std::string clippings = EnsureClippingsFolder(&failure);
  if (clippings.empty()) {
    Fail(failure);
    return false;
  }
  std::printf("Web clippings are kept in %s.\n", clippings.c_str());
  if (fs::is_regular_file(installation.browserProgram)) {
    if (!RegisterBrowserDesktopEntry(installation.browserProgram, &failure) ||
        !RegisterBrowserProgram(installation.browserProgram, &failure)) {
      Fail(failure);
      return false;
    }
    std::printf("Registered the browser %s for tamsel: links in %s.\n",
                installation.browserProgram.c_str(), DesktopDataHome().c_str());
  }
  if (fs::is_regular_file(installation.webHostProgram)) {
    if (!RegisterWebHostDesktopEntry(installation.webHostProgram, &failure) ||
        !WriteWebHostRecord(installation.webHostProgram, &failure)) {
      Fail(failure);
      return false;
    }
    std::printf("Registered the web host %s (Tamsel Web) in %s.\n",
                installation.webHostProgram.c_str(), DesktopDataHome().c_str());
  }
  return WriteToolEntries(installation);
}

// The .category file type, its launcher and the file managers' actions of the extensions.
bool WriteFileManagerIntegration(const Installation& installation) {
  if (!fs::is_regular_file(installation.shell.launcher) ||
      !fs::is_regular_file(installation.shell.host))
    return true;
  std::string failure;
  std::vector<std::string> notes;
  if (!RegisterFileManagerIntegration(installation.shell, &failure, &notes)) {
    Fail(failure);
    return false;
  }
  for (const std::string& note : notes) std::printf("Note: %s.\n", note.c_str());
  std::printf("Registered the .category file type and the file managers' actions in %s.\n",
              DesktopDataHome().c_str());
  return true;
}

// Documents installed since the database in the folder was made (the manual) are added to it,
// and reported once the server has stored them; the server is asked only when an anchor's object
// file is missing. False, after the message, when what was added was not stored.
bool AddMissingStockWebs(const std::string& folder) {
  if (!StockWebAnchorMissing(folder)) return true;
  CommitPointFace server;
  const int added = InstallMissingStockWebs();
  if (added <= 0) return true;
  if (FAILED(server.TakeCommitPoint())) {
    Fail(
        "the database server did not store the manual's entries it was given; run tamsel-setup "
        "again");
    return false;
  }
  std::printf("Added %d manual entr%s that the category database lacked.\n", added,
              added == 1 ? "y" : "ies");
  return true;
}

// Creates the default database, or populates again the recorded one whose population did not
// finish; for a database that is ready, only the manual's entries it lacks; false, after the
// message, for a recorded folder that holds no database. The outcomes of the creation wizard,
// printed.
bool MakeDatabase() {
  PrintedPopulation window;
  try {
    if (PrimaryDBExists()) {
      const std::string folder = PrimaryDBPath().Text();
      // A folder of the user's that the record names is neither filled nor taken for a database.
      if (HoldsNoDatabase(folder)) {
        Fail(NoDatabaseInFolderText(folder));
        return false;
      }
      if (!PopulationUnfinished(folder)) {
        std::printf("The category database in %s exists; nothing to create.\n", folder.c_str());
        return AddMissingStockWebs(folder);
      }
      std::printf(
          "The category database in %s was not completely populated; populating it again.\n",
          folder.c_str());
      Populate(window);
      return true;
    }
    const DOSPathString folder = DatabaseFolderIn(DefaultDatabaseParent());
    std::printf("Creating the category database in %s.\n", folder.c_str());
    StewardRecord steward{guid()};
    CreateDatabase(steward, folder, ClippingsFolderIn(DefaultClippingsParent()), window);
    return true;
  } catch (const CancelledException&) {
    Fail("populating the category database failed; run tamsel-setup again");
  } catch (const PopulationNotStoredError& e) {
    Fail(e.Text() + "  Run tamsel-setup again to populate it.");
  } catch (const FileCreationError& e) {
    Fail("The population-incomplete flag could not be created (" + e.Describe() + ")");
  } catch (const DirectoryCreateError& e) {
    Fail("Creating the database folder failed;  the system returned the error \"" + e.Describe() +
         "\"");
  } catch (const DirectoryError& e) {
    Fail(ErrorAndMessage::FormatString(kStrPopulationDirectoryError, e.Describe().c_str()));
  } catch (const RecordWriteError&) {
    Fail("cannot write the category database record");
  } catch (const CException& e) {
    Fail("An undescribed error was caught while database creation: " + TextOf(e));
  } catch (...) {
    Fail("An undescribed exception was caught populating the database.");
  }
  return false;
}

int Setup() {
  const Installation installation = ThisInstallation();
  if (!RegisterComponents(installation) || !RegisterServer(installation) ||
      !WriteSettings(installation) || !WriteUserSettings(installation) ||
      !WriteFileManagerIntegration(installation))
    return 1;
  return MakeDatabase() ? 0 : 1;
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // steps and failures in the order they happen
  if (FAILED(CoInitialize(nullptr))) return Fail("cannot start the component runtime");
  int result = 1;
  try {
    result = Setup();
  } catch (const CException&) {
    result = Fail("cannot read the category database record");
  }
  std::fflush(stdout);
  CoUninitialize();
  return result;
}
