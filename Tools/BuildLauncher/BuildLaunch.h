// BuildLauncher's work, which the installation runs for each user: the database record of an older
// installation carried over, then a database made ready: created when the user has none, populated
// again when its population was cut short, and otherwise the notice that nothing is needed.
#pragma once

#include "platform/ui/dialog_template.h"

// Whether the user's database must be made: no record, a record whose folder is missing, or a
// database whose population did not finish (PopulationUnfinished).
bool CreationNeeded();

// When creation is needed and the older installation has records (the key ObjectStores of
// Software\Greyfen\Curator), copies the values of that key and of each of its subkeys (one
// level) into Software\Orvale\Curator\ObjectStores, overwriting values of the same names. Then
// the older tree Software\Greyfen\Curator is deleted, whether anything was carried over or not;
// a failure while copying ends the copying and keeps the older tree. Nothing is thrown.
void CarryOverOlderRecord();

// The whole run: the carry-over, then creation (a session opened as "Database Creation", which
// asks the administration component to create a missing database), population again through the
// administration component (a folder that holds "CreateIncomplete"), or dialog 129 when nothing
// is needed; a message box naming the recorded folder when it holds something but no database
// (PrimaryDBFolderWithoutDatabase), which is left untouched. Failures are reported, never thrown.
void RunBuildLauncher();

// Dialog 129, "Creation is not needed".
const DialogTemplate& CreationNotNeededTemplate();
