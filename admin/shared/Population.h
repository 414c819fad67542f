// Population: fills the database the record names with what the installed components register,
// then installs the stock description webs the installed documents folders list. While it runs,
// the database folder holds the empty flag file "CreateIncomplete", which only a population that
// ends well removes; a database with the flag is populated again by the next population.
//
// Creation: the database folder and the clippings folder made, the record written and the
// database populated, as the creation wizard does after the user chose the folders.
#pragma once

#include <string>

#include "Common/files/DOSPathString.h"
#include "admin/shared/PopulateList.h"
#include "admin/shared/PopulationWindow.h"
#include "admin/shared/StewardRecord.h"

inline constexpr char kCreateIncompleteFlag[] = "CreateIncomplete";

// Whether the database folder holds the flag of an unfinished population.
bool IsCreateIncomplete(const std::string& databaseFolder);

// The creation wizard's item step: ProcessOne, where PellinRegister asking to be called again
// keeps the entry, a library without PellinRegister is dropped for good, and any other file
// error (a library that cannot be loaded, a registration that failed) keeps the entry; each is
// reported and noted to the window. The pass goes on with the next entry.
void PopulationItemStep(FileList& list, POSITION& position, PopulationWindow& window);

// Passes over the list until it is empty; after a pass that left entries the window is asked
// whether to try them again, and CancelledException is thrown when it says no.
void RegisterComponents(PopulateList& list, PopulationWindow& window);

// Populates the database of the record: the flag made (FileCreationError ends it), the libraries
// of every " programs" folder of the install record registered (RegisterComponents), the server
// started and held while the stock webs of every " docs" folder are installed, the flag removed.
// The window goes through kPopulating and, at the end, kPopulated. Throws what the steps throw:
// RegKeyError, DirectoryError (a programs folder that is not there), CancelledException; and,
// before anything is written, NoDatabaseInFolderError when the recorded folder holds something
// but no database (PrimaryDBFolderWithoutDatabase).
void Populate(PopulationWindow& window);

// Creation: makes the database folder (with its parents) when it is not there, with the flag of
// an unfinished population in it (FileCreationError), records it with
// the steward's id ("Primary", kDatabaseDescription), makes the clippings folder, records it as
// the folder of web clippings, and populates. DirectoryCreateError for a folder that cannot be
// made; RecordWriteError (reported and shown by the record) when the record cannot be written,
// before anything is populated; then what Populate throws.
void CreateDatabase(StewardRecord& steward, const DOSPathString& databaseFolder,
                    const DOSPathString& clippingsFolder, PopulationWindow& window);
