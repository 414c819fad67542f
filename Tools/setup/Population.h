// The population driver: fills a new database with what the installed components contribute.
// Each component library states its phases (PellinRegisterInfo, a bit mask), and phase by phase,
// in rising order of the phase bits, its PellinRegister is called. A negative answer is a
// registration error; a positive one asks to be called again in a later round of the phase. Each
// call loads the library, calls the export with no arguments and frees the library again. The
// database record must exist before population starts.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tamsel::setup {

struct PopulationReport {
  bool ok = true;
  // One line per event, in the driver's words ("Populating with \"%s\" threw TryAgainException",
  // "\"%s\" doesn't support PellinRegister", ...).
  std::vector<std::string> log;
  // How often each library's PellinRegister was called.
  std::map<std::string, int> calls;
};

// Populates the database with the libraries; a library without PellinRegisterInfo is logged and
// skipped. maxRounds bounds how often one phase asks the components that answered "try again"
// (a component still asking after that is a failure).
PopulationReport PopulateDatabase(const std::vector<std::string>& libraries, int maxRounds = 10);

}  // namespace tamsel::setup
