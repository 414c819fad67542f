/*
 * Drives one applet library through its single entry point: Load opens it, Init starts it, the
 * calls between forward one message each, and Exit ends and frees it. Load sets module_ and
 * entry_, Init sets initialised_, and Free clears all three together, so with nothing loaded the
 * calls answer 0 or do nothing.
 */
#include "platform/shell/applet_library.h"

#include "platform/base/installed_components.h"
#include "platform/base/module.h"

AppletLibrary::~AppletLibrary() { Exit(); }

bool AppletLibrary::Load(const std::string& pathOrName, std::string* why) {
  // An object can be reused: the previous library is ended first, before its handle is
  // overwritten.
  Exit();
  path_ = InstalledComponentPath(pathOrName);
  if (path_.empty()) {
    *why = "\"" + pathOrName + "\" is no library installed with Tamsel";
    return false;
  }
  module_ = LoadInstalledLibrary(path_);
  if (!module_) {
    *why = "\"" + path_ + "\" cannot be loaded: " + LastModuleError();
    return false;
  }
  entry_ = reinterpret_cast<APPLET_PROC>(GetProcAddress(module_, kAppletEntryPoint));
  if (!entry_) {
    *why = "\"" + path_ + "\" holds no applet (no " + kAppletEntryPoint + ")";
    Free();
    return false;
  }
  return true;
}

bool AppletLibrary::Init() {
  if (!entry_) return false;
  if (Send(CPL_INIT, 0, 0) == 0) {
    Free();
    return false;
  }
  initialised_ = true;
  return true;
}

LONG AppletLibrary::Count() { return entry_ ? Send(CPL_GETCOUNT, 0, 0) : 0; }

CPLINFO AppletLibrary::Inquire(LONG index, LONG* answer) {
  CPLINFO info{0, 0, 0, 0};
  const LONG result = entry_ ? Send(CPL_INQUIRE, index, reinterpret_cast<LPARAM>(&info)) : 0;
  if (answer) *answer = result;
  return info;
}

LONG AppletLibrary::DoubleClick(LONG index, LONG_PTR data) {
  return entry_ ? Send(CPL_DBLCLK, index, data) : 0;
}

void AppletLibrary::Stop(LONG index, LONG_PTR data) {
  if (entry_) Send(CPL_STOP, index, data);
}

void AppletLibrary::Exit() {
  if (!module_) return;
  // Only a library whose Init succeeded hears CPL_EXIT. Free then clears module_, so the
  // destructor after an explicit Exit does nothing.
  if (initialised_) Send(CPL_EXIT, 0, 0);
  Free();
}

LONG AppletLibrary::Send(UINT message, LPARAM lParam1, LPARAM lParam2) {
  return entry_(nullptr, message, lParam1, lParam2);
}

void AppletLibrary::Free() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  entry_ = nullptr;
  initialised_ = false;
}
