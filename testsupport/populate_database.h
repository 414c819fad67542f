// Population of a new database for tests: the setup program's population driver (each component
// library states its phases through PellinRegisterInfo and is called phase by phase through
// PellinRegister), and the registry's answer to which library serves a class.
#pragma once

#include <string>

#include "Tools/setup/Population.h"
#include "platform/base/guid.h"
#include "testsupport/component_library.h"

namespace tamsel::testing {

// The population driver the setup program uses.
using tamsel::setup::PopulateDatabase;
using tamsel::setup::PopulationReport;

// The library that serves the class, from HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32; empty
// when the class is not registered.
inline std::string RegisteredLibrary(REFCLSID clsid) {
  return ReadText(ClassKey(clsid) + "\\InprocServer32", nullptr).value_or("");
}

}  // namespace tamsel::testing
