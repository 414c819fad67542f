// tamsel-launch: calls a command-line entry point of an installed component library, as the
// desktop's file-type entries do ("tamsel-launch ArkDossier Launch_PrimaryArk %f").
//
//   tamsel-launch LIBRARY ENTRY TEXT...
//
// LIBRARY is a component's name without a path (".so" may be left off); it is loaded only when
// the installed-components manifest lists it (platform/base/installed_components.h). ENTRY has the
// command-line signature (window, instance, command line, show state) and runs in an application
// with the component runtime's user interface; TEXT (the further arguments joined by blanks) is
// its command line.
//
// Exit codes: 0 the entry point ran; 1 the command line is wrong or names a library by a path;
// 2 the library is not installed, cannot be loaded or has no such entry point.
#include <cstdio>
#include <string>

#include "platform/base/installed_components.h"
#include "platform/base/module.h"
#include "platform/ui/ui_application.h"

namespace {

using CommandLineEntry = void (*)(HWND window, HINSTANCE instance, LPSTR commandLine, int show);
constexpr int kShowNormal = 1;

int Fail(int code, const std::string& why) {
  std::fprintf(stderr, "tamsel-launch: %s\n", why.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail(1, "usage: tamsel-launch LIBRARY ENTRY TEXT...");
  std::string library = argv[1];
  const std::string entry = argv[2];
  if (library.empty() || library.find('/') != std::string::npos)
    return Fail(1, "the library \"" + library +
                       "\" is named by a path; only installed libraries, named without one, are "
                       "launched");
  if (library.size() < 3 || library.compare(library.size() - 3, 3, ".so") != 0) library += ".so";
  std::string text;
  for (int i = 3; i < argc; ++i) text += (i > 3 ? " " : "") + std::string(argv[i]);

  HMODULE module = LoadInstalledLibrary(library);
  if (!module) return Fail(2, "the library " + library + " is not installed with Tamsel");
  auto call = reinterpret_cast<CommandLineEntry>(GetProcAddress(module, entry.c_str()));
  if (!call) {
    FreeLibrary(module);
    return Fail(2, "the library " + library + " has no entry point " + entry);
  }
  if (!EnsureUiApplication()) return Fail(2, "cannot start the user interface");
  call(nullptr, module, text.data(), kShowNormal);
  FreeLibrary(module);
  return 0;
}
