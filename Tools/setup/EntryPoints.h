// Calling a component library's exported entry points the way an installer does: the library is
// loaded for one call and freed right after it, and the entry point gets no arguments.
#pragma once

#include <string>

#include "platform/base/hresult.h"
#include "platform/base/module.h"

namespace tamsel::setup {

// Whether the library can be loaded and exports `name`.
bool Exports(const std::string& path, const char* name);

// Loads the library, calls the entry point with no arguments and frees the library again;
// `failed` when the library cannot be loaded or lacks the entry point.
template <class Result = HRESULT>
Result CallEntryPoint(const std::string& path, const char* name, Result failed = E_FAIL) {
  HMODULE module = LoadLibrary(path.c_str());
  if (!module) return failed;
  auto entry = reinterpret_cast<Result (*)()>(GetProcAddress(module, name));
  Result result = entry ? entry() : failed;
  FreeLibrary(module);
  return result;
}

}  // namespace tamsel::setup
