// The version of the database: the text of PropID_Version in the stored object of the category
// "Version" (ArkID_Version), read as a decimal number. A database without that category, or with a
// version below kCurrentDatabaseVersion, was made by an earlier release and can be brought up to
// date by the upgrade program; the start of a session set offers it. A database being populated (or
// whose population was cut short) has no version yet, and is not offered it.
#pragma once

#include <string_view>

namespace curator {

class Curator;

inline constexpr double kCurrentDatabaseVersion = 2.0;

// The text read as a decimal number: leading blanks skipped, the number that follows, whatever
// comes after it ignored; 0 when the text does not start with a number.
double VersionNumber(std::string_view text);

// The version the database records; 0 when it records none (no "Version" category, no version
// text, or one that cannot be read).
double StoredDatabaseVersion(Curator& server);

// Shows the notice "Upgrade Available" when the stored version is below kCurrentDatabaseVersion,
// unless the database folder holds the flag of an unfinished population (the population stamps
// the version). True when it was shown.
bool OfferUpgradeOfAnOldDatabase(Curator& server);

}  // namespace curator
