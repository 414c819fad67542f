#include "admin/shared/Population.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/files/EmptyFile.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/InstallRecord.h"
#include "admin/shared/StockWebInstall.h"
#include "platform/base/files.h"

namespace {

std::string FlagPath(const std::string& databaseFolder) {
  return DOSPathString(databaseFolder).Combined(kCreateIncompleteFlag).Text();
}

}  // namespace

bool IsCreateIncomplete(const std::string& databaseFolder) {
  return PathFileExists(FlagPath(databaseFolder).c_str()) != FALSE;
}

void PopulationItemStep(FileList& list, POSITION& position, PopulationWindow& window) {
  const POSITION at = position;
  const std::string item = list.EntryText(list.GetAt(at));
  std::string note;
  try {
    ProcessOne(list, position, window);
    return;
  } catch (const TryAgainException&) {
    note = "Populating with \"" + item + "\" threw TryAgainException";
  } catch (const LibEntryError&) {
    note = "\"" + item + "\" doesn't support PellinRegister";
    list.RemoveAt(at);
  } catch (const FileError& e) {
    note = "Populating with \"" + item + "\" failed with \"" + e.Describe() + "\"";
  }
  REPORT_FAILURE("%s", note.c_str());
  window.Note(note);
}

void RegisterComponents(PopulateList& list, PopulationWindow& window) {
  const ItemStep step = [&](FileList& l, POSITION& p) { PopulationItemStep(l, p, window); };
  for (;;) {
    ProcessList(list, window, step);
    if (list.Count() == 0) return;
    if (!window.AskRetry(list)) throw CancelledException();
  }
}

void Populate(PopulationWindow& window) {
  // A folder of the user's is not made to look like a database being filled.
  if (std::string folder = PrimaryDBFolderWithoutDatabase(); !folder.empty())
    throw NoDatabaseInFolderError(std::move(folder));
  window.SetOutputState(PopulationWindow::kPopulating);
  const std::string databaseFolder = PrimaryDBPath().Text();
  CreateEmptyFile(FlagPath(databaseFolder));

  PopulateList list([&](const std::string& text) { window.ShowMessage(text, MB_OK); });
  const std::vector<std::string> programs = InstallRecordFolders(kProgramsWord);
  for (const std::string& folder : programs) list.AddFolder(folder);
  if (programs.empty())
    REPORT_FAILURE(
        "SimpleStoreSteward::PopulateWithDlg: couldn't find any \"programs\" entries in "
        "AppInstall.");
  RegisterComponents(list, window);

  InstallRecordedStockWebs();

  if (std::remove(FlagPath(databaseFolder).c_str()) != 0 && errno != ENOENT)
    REPORT_FAILURE("Failed to clear the population-incomplete flag");
  window.SetOutputState(PopulationWindow::kPopulated);
}

void CreateDatabase(StewardRecord& steward, const DOSPathString& databaseFolder,
                    const DOSPathString& clippingsFolder, PopulationWindow& window) {
  steward.name = kDatabaseName;
  steward.description = kDatabaseDescription;
  databaseFolder.EnsureExists();
  // The flag goes first: a record that names the folder never names one that looks populated.
  CreateEmptyFile(FlagPath(databaseFolder.Text()));
  steward.path = databaseFolder.Text();
  if (!steward.WriteRecord()) throw RecordWriteError();
  clippingsFolder.EnsureExists();
  SetWebClippingsPath(clippingsFolder.Text());
  Populate(window);
}
