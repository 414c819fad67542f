// Population of a new database with the user categories (the library's PellinRegister, phase
// 0x100, after the scheduler's registration has made the category "Scheduler"): the stock user
// category tree with its handlers, suggested rights and version (PelServices::
// CreateStockUserTree), and the schedule that starts the UI-categories handler of "The Category
// tree" each time the server starts. Repeated, it finds what is there and adds nothing twice.
#pragma once

#include "platform/base/hresult.h"

// S_OK; PEL_E_NOCURATOR without a server; E_UNEXPECTED when the stock tree is incomplete (nothing
// is scheduled then) or after an exception; E_FAIL without the category "Scheduler"; S_FALSE
// (reported, Failed "iScheduler".) when that category has no scheduler. A failure of the
// scheduling call itself is reported and leaves the result S_OK.
HRESULT RegisterUserCategories();

// Removes the UI-categories handler from "The Category tree" when a server can be reached; the
// registry entries, the other handlers, the stock tree and the schedule stay. S_OK.
HRESULT UnregisterUserCategories();
