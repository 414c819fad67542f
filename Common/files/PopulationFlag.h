// The flag of an unfinished population: the empty file "CreateIncomplete" in the database folder,
// made before anything is put into a new database and removed only once the population is stored.
// A database that holds it is populated again by the next population, and is not taken for one an
// earlier release made.
#pragma once

#include <string>

inline constexpr char kCreateIncompleteFlag[] = "CreateIncomplete";

// Whether the database folder holds the flag.
bool IsCreateIncomplete(const std::string& databaseFolder);

// Makes the flag and flushes the folder, so that no crash from then on loses it.
// FileCreationError with the system's code when either fails.
void MarkPopulationUnfinished(const std::string& databaseFolder);

// Removes the flag and flushes the folder; false (errno set) when it is still there.
bool ClearPopulationUnfinished(const std::string& databaseFolder);
