/*
 * Runs the registration exports of component libraries in phases. A first pass asks each library
 * for its phase mask and files its path under the bits it set; a second pass goes through the
 * phases, repeating one for the libraries that ask for it. A failed registration does not end the
 * run: it is logged and clears report.ok, and the remaining libraries still get their calls.
 */
#include "Tools/setup/Population.h"

#include <cstdio>

#include "Tools/setup/EntryPoints.h"

namespace tamsel::setup {

namespace {

std::string Hex(LONG value) {
  // The cast to 32 bits keeps a negative LONG at eight digits where long is wider: E_FAIL prints
  // as 0x80004005, which fits with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx",
                static_cast<unsigned long>(static_cast<uint32_t>(value)));
  return text;
}

}  // namespace

PopulationReport PopulateDatabase(const std::vector<std::string>& libraries, int maxRounds) {
  PopulationReport report;
  std::map<uint32_t, std::vector<std::string>> byPhase;  // rising order of the phase bits
  for (const std::string& path : libraries) {
    if (!Exports(path, "PellinRegisterInfo")) {
      report.log.push_back("FileList::AddFiles:  \"" + path +
                           "\" doesn't support PelRegisterInfo.");
      continue;
    }
    LONG mask = CallEntryPoint<LONG>(path, "PellinRegisterInfo", 0);
    if (mask == 0) {
      report.log.push_back("Failed \"phaseAtNext != 0\".");
      continue;
    }
    // Bit 0 is ignored; every other set bit enters the library in that phase.
    for (int bit = 1; bit < 32; ++bit) {
      // A mask of 0x0A has bits 1 and 3, so the path is filed under 2 and 8 and called in both
      // phases.
      const uint32_t phase = 1u << bit;
      if (static_cast<uint32_t>(mask) & phase) byPhase[phase].push_back(path);
    }
  }
  for (auto& [phase, pending] : byPhase) {
    for (int round = 0; round < maxRounds && !pending.empty(); ++round) {
      std::vector<std::string> again;
      for (const std::string& path : pending) {
        if (!Exports(path, "PellinRegister")) {
          report.log.push_back("\"" + path + "\" doesn't support PellinRegister");
          continue;
        }
        ++report.calls[path];
        LONG result = CallEntryPoint<LONG>(path, "PellinRegister", E_FAIL);
        // A failed library is not retried in this phase, but later phases in its mask still call
        // it.
        if (result < 0) {
          report.ok = false;
          report.log.push_back("Registering \"" + path + "\" failed (" + Hex(result) + ")");
        } else if (result > 0) {
          report.log.push_back("Populating with \"" + path + "\" threw TryAgainException");
          again.push_back(path);
        }
      }
      pending = std::move(again);
    }
    if (!pending.empty()) {
      report.ok = false;
      for (const std::string& path : pending)
        report.log.push_back("\"" + path + "\" still asks to be called again");
    }
  }
  return report;
}

}  // namespace tamsel::setup
