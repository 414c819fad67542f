// Modules: the running program and the shared libraries it loaded.
#pragma once

#include <string>

#include "platform/base/types.h"

// Loads a shared library with its symbols kept local to it; NULL on failure (the reason is in
// LastModuleError()).
HMODULE LoadLibrary(const char* path);
void* GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
std::string LastModuleError();

// The full path of a loaded module; NULL means the running program. Returns the length copied
// (without terminator), 0 on failure; the text is cut to fit size - 1 characters.
DWORD GetModuleFileName(HMODULE module, LPSTR out, DWORD size);
std::string ModuleFileName(HMODULE module);

// The path of the program or library whose code or data holds the address.
std::string ModulePathOfAddress(const void* address);
// The handle of the library whose code or data holds the address; NULL for the program (and for
// an address in no module).
HMODULE ModuleHandleOfAddress(const void* address);
