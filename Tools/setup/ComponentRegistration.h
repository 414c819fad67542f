// Registration of an installation's components in the user's registry: every installed component
// library of the library folder (platform/base/installed_components.h) through its own
// DllRegisterServer, the database server's two classes as local servers of the server program,
// the browser's class ArkBrowser as a local server of the browser program, and the explorer bar's
// installation step.
#pragma once

#include <string>
#include <vector>

namespace tamsel::setup {

struct ComponentRegistration {
  std::vector<std::string> registered;  // libraries whose DllRegisterServer succeeded
  std::vector<std::string> failures;    // one line per library whose DllRegisterServer failed
};

// Calls DllRegisterServer of every installed component library ("*.so") in the folder that
// exports it, in the order of their names; a library without it is left alone. Every library is
// tried, whatever the others answered.
ComponentRegistration RegisterComponentLibraries(const std::string& folder);

// Writes HKEY_CLASSES_ROOT\CLSID\{class}\LocalServer32 for the server object and the session
// set: the program's path, in double quotes when it holds a blank. false, with the reason in
// *failure, when a key cannot be written or the path holds a double quote (which the command line
// cannot carry).
bool RegisterServerProgram(const std::string& program, std::string* failure);

// Writes HKEY_CLASSES_ROOT\CLSID\{ArkBrowser}\LocalServer32 with the browser program's command
// line, so that a component showing a category starts the browser when none runs (the program,
// started with /Embedding, starts as usual and registers the class). As RegisterServerProgram.
bool RegisterBrowserProgram(const std::string& program, std::string* failure);

// Calls ExplorerBarInstall(0) of the installed explorer-bar library WebPane in the folder, which
// clears the web host's cached lists of bands; false when the library or its entry point is not
// there.
bool InstallExplorerBar(const std::string& folder);

}  // namespace tamsel::setup
