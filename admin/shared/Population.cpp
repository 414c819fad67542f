#include "admin/shared/Population.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/files/DatabaseContent.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/InstallRecord.h"
#include "admin/shared/StockWebInstall.h"
#include "client/CommitPointFace.h"
#include "client/CuratorFace.h"
#include "client/StockIds.h"

std::string PopulationNotStoredError::Text() const {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lx",
                static_cast<unsigned long>(static_cast<DWORD>(code_)));
  return std::string("The database server did not store the population of the database (") + code +
         ");  it stays marked as not completely populated.";
}

bool PopulationUnfinished(const std::string& databaseFolder) {
  if (IsCreateIncomplete(databaseFolder)) return true;
  struct stat st {};
  if (stat(ObjectFilePath(databaseFolder, ArkID_CategoryTree).c_str(), &st) == 0) return false;
  // Without a journal to carry out, the missing file is the missing category.
  const std::string journal = DOSPathString(databaseFolder).Combined("store.journal").Text();
  if (stat(journal.c_str(), &st) != 0 || st.st_size == 0) return true;
  // Committed, maybe, but still only in the journal, which the server carries out when it opens.
  CuratorFace server;
  Face<ICategory> tree;
  if (server.curator.IsEmpty() ||
      FAILED(server.curator->GetCategoryIDed(ArkID_CategoryTree, &tree.p)) || tree.IsEmpty()) {
    tree.p = nullptr;
    return true;
  }
  return false;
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
  MarkPopulationUnfinished(databaseFolder);
  // Held from before the first change: a server that dies on the way takes what the components
  // registered with it along, and the handlers they reach it through connect to a new one.
  CommitPointFace server;
  if (FAILED(server.Status())) throw PopulationNotStoredError(server.Status());

  PopulateList list([&](const std::string& text) { window.ShowMessage(text, MB_OK); });
  const std::vector<std::string> programs = InstallRecordFolders(kProgramsWord);
  for (const std::string& folder : programs) list.AddFolder(folder);
  if (programs.empty())
    REPORT_FAILURE(
        "SimpleStoreSteward::PopulateWithDlg: couldn't find any \"programs\" entries in "
        "AppInstall.");
  RegisterComponents(list, window);

  InstallRecordedStockWebs();

  // Stored before the flag goes and the window says it is done.
  const HRESULT stored = server.TakeCommitPoint();
  if (FAILED(stored)) throw PopulationNotStoredError(stored);
  if (!ClearPopulationUnfinished(databaseFolder))
    REPORT_FAILURE("Failed to clear the population-incomplete flag");
  window.SetOutputState(PopulationWindow::kPopulated);
}

void CreateDatabase(StewardRecord& steward, const DOSPathString& databaseFolder,
                    const DOSPathString& clippingsFolder, PopulationWindow& window) {
  steward.name = kDatabaseName;
  steward.description = kDatabaseDescription;
  databaseFolder.EnsureExists();
  // The flag goes first: a record that names the folder never names one that looks populated.
  MarkPopulationUnfinished(databaseFolder.Text());
  steward.path = databaseFolder.Text();
  if (!steward.WriteRecord()) throw RecordWriteError();
  clippingsFolder.EnsureExists();
  SetWebClippingsPath(clippingsFolder.Text());
  Populate(window);
}
