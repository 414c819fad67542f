// Population: fills the database the record names with what the installed components register,
// then installs the stock description webs the installed documents folders list. While it runs,
// the database folder holds the empty flag file "CreateIncomplete" (Common/files/PopulationFlag.h),
// which only a population that ends well removes, once the database server has stored all of it;
// a database with the flag is populated again by the next population.
//
// Creation: the database folder and the clippings folder made, the record written and the
// database populated, as the creation wizard does after the user chose the folders.
#pragma once

#include <string>

#include "Common/files/DOSPathString.h"
#include "Common/files/PopulationFlag.h"
#include "admin/shared/PopulateList.h"
#include "admin/shared/PopulationWindow.h"
#include "admin/shared/StewardRecord.h"

// Whether the database in the folder must be populated (again): it holds the flag, or it lacks
// "The Category tree", which every populated database has, whatever release made it (a database
// whose flag was lost: an earlier build removed it before the population was stored). The
// server is asked only when the category's object file is missing while the store's journal holds
// something; a server that cannot be had then counts as a missing category.
bool PopulationUnfinished(const std::string& databaseFolder);

// The creation wizard's item step: ProcessOne, where PellinRegister asking to be called again
// keeps the entry, a library without PellinRegister is dropped for good, and any other file
// error (a library that cannot be loaded, a registration that failed) keeps the entry; each is
// reported and noted to the window. The pass goes on with the next entry.
void PopulationItemStep(FileList& list, POSITION& position, PopulationWindow& window);

// Passes over the list until it is empty; after a pass that left entries the window is asked
// whether to try them again, and CancelledException is thrown when it says no.
void RegisterComponents(PopulateList& list, PopulationWindow& window);

// Populates the database of the record: the flag made (FileCreationError ends it), the server
// held (CommitPointFace), the libraries of every " programs" folder of the install record
// registered (RegisterComponents), the stock webs of every " docs" folder installed, a commit
// point of the held server taken, and only then the flag removed. The window goes through
// kPopulating and, at the end, kPopulated. Throws what the steps throw: RegKeyError,
// DirectoryError (a programs folder that is not there), CancelledException;
// PopulationNotStoredError when the server cannot be had, or when the held server ended or
// failed before it stored everything (the flag stays); and, before anything is written,
// NoDatabaseInFolderError when the recorded folder holds something but no database
// (PrimaryDBFolderWithoutDatabase).
void Populate(PopulationWindow& window);

// Creation: makes the database folder (with its parents) when it is not there, with the flag of
// an unfinished population in it, flushed (FileCreationError), records it with
// the steward's id ("Primary", kDatabaseDescription), makes the clippings folder, records it as
// the folder of web clippings, and populates. DirectoryCreateError for a folder that cannot be
// made; RecordWriteError (reported and shown by the record) when the record cannot be written,
// before anything is populated; then what Populate throws.
void CreateDatabase(StewardRecord& steward, const DOSPathString& databaseFolder,
                    const DOSPathString& clippingsFolder, PopulationWindow& window);
