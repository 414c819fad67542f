// Population of a new database for tests, the way the administration component's population
// driver does it: each component library states its phases (PellinRegisterInfo), and phase by
// phase, in rising order of the phase bits, its PellinRegister is called. A negative answer is a
// registration error; a positive one asks to be called again in a later round of the phase. Each
// call loads the library, calls the export with no arguments and frees the library again.
//
// The libraries are given by path, or found through the registry (the InprocServer32 path of a
// class they serve).
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "testsupport/component_library.h"

namespace tamsel::testing {

struct PopulationReport {
  bool ok = true;
  // One line per event, in the driver's words ("Populating with \"%s\" threw TryAgainException",
  // "\"%s\" doesn't support PellinRegister", ...).
  std::vector<std::string> log;
  // How often each library's PellinRegister was called.
  std::map<std::string, int> calls;
};

// The library that serves the class, from HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32; empty
// when the class is not registered.
inline std::string RegisteredLibrary(REFCLSID clsid) {
  return ReadText(ClassKey(clsid) + "\\InprocServer32", nullptr).value_or("");
}

// Populates the database with the libraries. maxRounds bounds how often one phase asks the
// components that answered "try again" (a component still asking after that is a failure).
inline PopulationReport PopulateDatabase(const std::vector<std::string>& libraries,
                                         int maxRounds = 10) {
  PopulationReport report;
  std::map<LONG, std::vector<std::string>> byPhase;
  for (const std::string& path : libraries) {
    HMODULE module = LoadLibrary(path.c_str());
    bool hasInfo = module && GetProcAddress(module, "PellinRegisterInfo");
    if (module) FreeLibrary(module);
    if (!hasInfo) {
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
    for (int bit = 1; bit < 31; ++bit) {
      LONG phase = static_cast<LONG>(1u << bit);
      if (mask & phase) byPhase[phase].push_back(path);
    }
  }
  for (auto& [phase, pending] : byPhase) {
    for (int round = 0; round < maxRounds && !pending.empty(); ++round) {
      std::vector<std::string> again;
      for (const std::string& path : pending) {
        HMODULE module = LoadLibrary(path.c_str());
        bool hasEntry = module && GetProcAddress(module, "PellinRegister");
        if (module) FreeLibrary(module);
        if (!hasEntry) {
          report.log.push_back("\"" + path + "\" doesn't support PellinRegister");
          continue;
        }
        ++report.calls[path];
        LONG result = CallEntryPoint<LONG>(path, "PellinRegister", E_FAIL);
        if (result < 0) {
          report.ok = false;
          char text[24];
          snprintf(text, sizeof text, "0x%08lx",
                   static_cast<unsigned long>(static_cast<uint32_t>(result)));
          report.log.push_back("Registering \"" + path + "\" failed (" + text + ")");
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

}  // namespace tamsel::testing
