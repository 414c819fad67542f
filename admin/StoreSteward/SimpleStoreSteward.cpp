/*
 * Starts a steward on a fresh id and passes name and description on to its record, letting no
 * exception out of the setters.
 */
#include "admin/StoreSteward/SimpleStoreSteward.h"

#include "Common/COM/guid.h"
#include "Common/ReportMacros.h"

SimpleStoreSteward::SimpleStoreSteward() : record_(guid()) {}

HRESULT SimpleStoreSteward::SetName(const char* name) {
  try {
    record_.SetName(name);
  } catch (...) {
    // Falls through to S_OK, so a failure shows only in the report.
    REPORT_CAUGHT("An undescribed exception was caught setting the database's name.");
  }
  return S_OK;
}

HRESULT SimpleStoreSteward::SetDescription(const char* description) {
  try {
    record_.SetDescription(description);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught setting the database's description.");
  }
  return S_OK;
}
