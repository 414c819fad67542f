// tamsel-setup: makes the system usable for the current user. Registers the component libraries
// of the installation (../lib beside the program's folder) and the database server program (in
// the program's own folder), and points the pages' style and documents settings at the
// installation's share folder (../share/tamsel); records the folder of web clippings and registers
// the browser program for tamsel: links (a desktop entry); when the user has no database, creates
// the default one and populates it through the components. Run again it only registers again; a
// database whose population did not finish is populated again. Prints one line per step; ends
// with 0 when every step succeeded, 1 otherwise.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Common/PrimaryDB.h"
#include "Tools/setup/ComponentFiles.h"
#include "Tools/setup/ComponentRegistration.h"
#include "Tools/setup/CreateIncompleteFlag.h"
#include "Tools/setup/DatabaseRecord.h"
#include "Tools/setup/InstallationSettings.h"
#include "Tools/setup/Population.h"
#include "Tools/setup/UserSettings.h"
#include "platform/base/exception.h"
#include "platform/base/module.h"
#include "platform/com/com.h"

namespace {

namespace fs = std::filesystem;
using namespace tamsel::setup;

struct Installation {
  std::string libraryFolder;
  std::string serverProgram;
  std::string shareFolder;
  std::string browserProgram;
};

Installation ThisInstallation() {
  std::error_code error;
  const fs::path programFolder = fs::path(ModuleFileName(nullptr)).parent_path();
  return {fs::weakly_canonical(programFolder / ".." / "lib", error).string(),
          (programFolder / "Curator").string(),
          fs::weakly_canonical(programFolder / ".." / "share" / "tamsel", error).string(),
          (programFolder / "Tamsel").string()};
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tamsel-setup: %s\n", message.c_str());
  return 1;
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
  return true;
}

// The folder of a database that needs population: a new default one, or the recorded one whose
// population did not finish. Empty when the database is ready (or on failure, *failed is set).
std::string DatabaseToPopulate(bool* failed) {
  if (PrimaryDBRegExists() && PrimaryDBExists()) {
    const std::string folder = GetPrimaryDBPath().c_str();
    if (!IsCreateIncomplete(folder)) {
      std::printf("The category database in %s exists; nothing to create.\n", folder.c_str());
      return {};
    }
    std::printf("The category database in %s was not completely populated; populating it again.\n",
                folder.c_str());
    return folder;
  }
  const std::string folder = DefaultDatabaseFolder();
  if (!CreateDatabase(folder)) {
    *failed = true;
    Fail("cannot create the category database in " + folder);
    return {};
  }
  std::printf("Created the category database in %s.\n", folder.c_str());
  return folder;
}

// Population under the flag "CreateIncomplete", which only success removes. The components reach
// the database server through activation.
bool Populate(const Installation& installation, const std::string& folder) {
  if (!SetCreateIncomplete(folder)) {
    Fail("cannot write the population flag in " + folder);
    return false;
  }
  PopulationReport report = PopulateDatabase(ComponentFiles(installation.libraryFolder));
  if (!report.ok) {
    for (const std::string& line : report.log) Fail(line);
    Fail("populating the category database failed; run tamsel-setup again");
    return false;
  }
  if (!ClearCreateIncomplete(folder)) Fail("failed to clear the population-incomplete flag");
  std::printf("Populated the category database with %zu components.\n", report.calls.size());
  return true;
}

bool WriteSettings(const Installation& installation) {
  std::string failure;
  if (!WriteInstallationSettings(installation.shareFolder, &failure)) {
    Fail(failure);
    return false;
  }
  std::printf("Pointed the page style and documents at %s.\n", installation.shareFolder.c_str());
  return true;
}

// The folder of web clippings, and the browser's desktop entry with the tamsel: link handler.
bool WriteUserSettings(const Installation& installation) {
  std::string failure;
  const std::string clippings = EnsureClippingsFolder(&failure);
  if (clippings.empty()) {
    Fail(failure);
    return false;
  }
  std::printf("Web clippings are kept in %s.\n", clippings.c_str());
  if (!fs::is_regular_file(installation.browserProgram)) return true;
  if (!RegisterBrowserDesktopEntry(installation.browserProgram, &failure)) {
    Fail(failure);
    return false;
  }
  std::printf("Registered the browser %s for tamsel: links in %s.\n",
              installation.browserProgram.c_str(), DesktopDataHome().c_str());
  return true;
}

int Setup() {
  const Installation installation = ThisInstallation();
  if (!RegisterComponents(installation) || !RegisterServer(installation) ||
      !WriteSettings(installation) || !WriteUserSettings(installation))
    return 1;
  bool failed = false;
  const std::string folder = DatabaseToPopulate(&failed);
  if (failed) return 1;
  if (folder.empty()) return 0;
  return Populate(installation, folder) ? 0 : 1;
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
