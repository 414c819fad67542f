#include "pageserver/SchemePages/ShellCommand.h"

#include "Common/COM/UrlHandler.h"
#include "Common/PathText.h"
#include "client/FileObjectFace.h"

void RunShellCommand(const GUID& id, TamselCommand command) {
  if (command != kCommandActivate && command != kCommandPrint && command != kCommandExplore)
    return;
  try {
    FileObjectFace object{std::string_view()};
    object.SetID(id);
    if (!object.BindToEnvelope()) return;
    const std::string path = object.GetPath();
    if (path.empty() || path[0] != '/') return;
    // The desktop has no verb to print a document: it is opened, to be printed from there.
    // Explore opens the folder that holds the file.
    const size_t slash = path.find_last_of('/');
    const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
    UrlHandler(PathText::ToUrl(command == kCommandExplore ? folder : std::string_view(path)))
        .Launch();
  } catch (...) {
  }
}
