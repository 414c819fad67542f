/*
 * Tests a library for an entry point by loading it briefly, without calling the function.
 */
#include "Tools/setup/EntryPoints.h"

namespace tamsel::setup {

bool Exports(const std::string& path, const char* name) {
  HMODULE module = LoadLibrary(path.c_str());
  if (!module) return false;
  const bool found = GetProcAddress(module, name) != nullptr;
  FreeLibrary(module);
  return found;
}

}  // namespace tamsel::setup
