#include "pageserver/SchemePages/ShellCommand.h"

#include "Common/COM/UrlHandler.h"
#include "Common/PathText.h"
#include "client/FileObjectFace.h"
#include "platform/base/messagebox.h"

namespace {

// How long a failing opener is waited for: the desktop's opener answers at once that it has no
// application for a file.
constexpr DWORD kOpenerWaitMs = 1500;

void Tell(TamselCommand command, const std::string& text) {
  MessageBox(nullptr, text.c_str(), command == kCommandExplore ? "Open folder" : "Open in app",
             MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void RunShellCommand(const GUID& id, TamselCommand command) {
  if (command != kCommandActivate && command != kCommandPrint && command != kCommandExplore)
    return;
  try {
    FileObjectFace object{std::string_view()};
    object.SetID(id);
    const std::string path = object.BindToEnvelope() ? object.GetPath() : std::string();
    if (path.empty() || path[0] != '/') {
      Tell(command, "This item stands for no file on this computer, so there is nothing to open.");
      return;
    }
    // The desktop has no verb to print a document: it is opened, to be printed from there.
    // Explore opens the folder that holds the file.
    const size_t slash = path.find_last_of('/');
    const std::string folder(path.data(), slash == 0 ? 1 : slash);
    const std::string& opened = command == kCommandExplore ? folder : path;
    std::string why;
    if (!UrlHandler(PathText::ToUrl(opened)).LaunchAndCheck(kOpenerWaitMs, &why))
      Tell(command, "Tamsel could not open \"" + opened + "\": " + why + ".");
  } catch (...) {
  }
}
