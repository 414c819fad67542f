// A database for the tests of web clippings with the server program: populated as the setup
// program does, and with a folder named as the root of the clippings' local copies.
#pragma once

#include <string>

#include "Common/COM/HandlerClasses.h"
#include "Common/PrimaryDB.h"
#include "client/StockIds.h"
#include "testsupport/curator_server.h"
#include "testsupport/populate_database.h"

namespace tamsel::testing {

// Populates the database of the per-user record (the user-categories handlers marked as handler
// classes first) with the build tree's component libraries, and makes `clips` the folder of web
// clippings. Whether the population succeeded.
inline bool PopulateWithClippingsFolder(const std::string& clips) {
  MarkHandlerClass(CLSID_UiArkHandler);
  MarkHandlerClass(CLSID_RemovedItemHandler);
  if (!PopulateDatabase(InstalledLibraries()).ok) return false;
  SetWebClippingsPath(clips);
  return true;
}

}  // namespace tamsel::testing
