/*
 * Gives hosts a default launch-failure report that they may override: a modal error box, owned by
 * the host's window, ending in the component's GUID.
 */
#include "browser/PageCommands/PageCommandHost.h"

#include <string>

#include "platform/base/messagebox.h"

namespace {
constexpr char kLaunchFailure[] =
    "FAILED To activate the component.\nThis is unexpected and is a sign that\nthe product is not "
    "installed correctly.\n\nRerun the setup tool.";
}  // namespace

void PageCommandHost::ReportLaunchFailure(const GUID& id, const char*) {
  const std::string text = kLaunchFailure + GuidToString(id);
  MessageBox(Window(), text.c_str(), "Failed to launch", MB_ICONERROR);
}
