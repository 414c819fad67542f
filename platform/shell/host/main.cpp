// tamsel-shellhost: drives the file-manager extensions registered for files as a file manager
// does, for the desktop's file managers (their actions call it) and for scripts and tests.
//
//   tamsel-shellhost menu FILE...             the extensions' menu at the pointer
//   tamsel-shellhost items FILE...            the menu's items as text
//   tamsel-shellhost invoke VERB|OFFSET FILE...
//   tamsel-shellhost open FILE...             the default command (a double click)
//   tamsel-shellhost tip FILE                 the file's tip
//   tamsel-shellhost properties FILE...       the property sheet
//   tamsel-shellhost drop TARGET [FILE...]    the files dropped on TARGET; without files, a
//                                             window for TARGET that takes drags
//
// The extensions are those of the first file's type and of every file ("*") or folder
// ("Folder"); only libraries installed with Tamsel are loaded. A command that put data on the
// clipboard keeps the program running out of sight, so that other programs can paste it, until
// another program takes the clipboard.
//
// Exit codes: 0 done; 1 the command line is wrong; 2 nothing could be done (the reason goes to
// standard error), a drop of files that the target took nothing of included.
#include <QApplication>
#include <QClipboard>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "platform/shell/host/host_commands.h"
#include "platform/ui/ui_application.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: tamsel-shellhost menu|items|open|properties FILE...\n"
               "       tamsel-shellhost invoke VERB|OFFSET FILE...\n"
               "       tamsel-shellhost tip FILE\n"
               "       tamsel-shellhost drop TARGET [FILE...]\n");
  return 1;
}

// The file as a file manager names it: absolute, the links in it kept.
std::string Absolute(const char* path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? std::string(path) : absolute.lexically_normal().string();
}

int Run(const std::string& verb, const std::vector<std::string>& args) {
  using namespace shellhost;
  if (verb == "tip") return args.size() == 1 ? ShowTip(args[0]) : Usage();
  if (verb == "drop") {
    if (args.empty()) return Usage();
    return DropOn(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
  }
  if (verb == "invoke") {
    if (args.size() < 2) return Usage();
    return InvokeCommand(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
  }
  if (args.empty()) return Usage();
  if (verb == "menu") return ShowMenu(args);
  if (verb == "items") return ListItems(args);
  if (verb == "open") return OpenDefault(args);
  if (verb == "properties") return ShowProperties(args);
  return Usage();
}

// While this program's data is on the clipboard of a real display, it stays (out of sight) to
// hand it out; once another program takes the clipboard, the extensions are asked whether they
// may be unloaded, which lets their clipboard objects go.
void StayWhileClipboardIsOurs() {
  if (!HasDisplay()) return;
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard->ownsClipboard()) return;
  QObject::connect(clipboard, &QClipboard::dataChanged, [clipboard] {
    if (!clipboard->ownsClipboard()) QApplication::quit();
  });
  QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) return Usage();
  std::vector<std::string> args;
  const std::string verb = argv[1];
  for (int i = 2; i < argc; ++i) {
    // The command of "invoke" is no file.
    const bool isCommand = verb == "invoke" && i == 2;
    args.push_back(isCommand ? std::string(argv[i]) : Absolute(argv[i]));
  }
  if (!EnsureUiApplication()) return 2;
  if (FAILED(CoInitialize(nullptr))) {
    std::fprintf(stderr, "tamsel-shellhost: cannot start the component runtime\n");
    return 2;
  }
  const int result = Run(verb, args);
  StayWhileClipboardIsOurs();
  CoFreeUnusedLibraries();
  CoUninitialize();
  return result;
}
