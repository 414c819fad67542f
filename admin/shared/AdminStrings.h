// The texts of the administration that the shared code and the wizards both show, by their
// string-table numbers.
#pragma once

// 2: the retry list of a population.
inline constexpr char kStrRegistrationFailed[] =
    "The program files listed below couldn't register with the database.  Please try again, after "
    "restarting the computer if necessary.";
// 6: a component library that cannot be loaded (its path, the system's text).
inline constexpr char kStrLibraryNotLoaded[] =
    "The library \"%s\" could not be loaded;  the system returned the error \"%s\".";
// 13: population ended by a folder error (the error's text).
inline constexpr char kStrPopulationDirectoryError[] =
    "Populating the database failed with a directory error (%s).";
