// AppletLibrary: the host's side of one applet library (control_panel.h). It loads only an
// installed component (platform/base/installed_components.h), never a library that a command
// line or stored data names from elsewhere, and sends the messages in the order a control panel
// does:
//
//   AppletLibrary library;
//   if (!library.Load("StorePanel.so", &why) || !library.Init()) return fail(why);
//   for (LONG i = 0; i < library.Count(); ++i) infos.push_back(library.Inquire(i));
//   library.DoubleClick(0, infos[0].lData);
//   for (LONG i = 0; i < count; ++i) library.Stop(i, infos[i].lData);
//   library.Exit();
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/shell/control_panel.h"

class AppletLibrary {
 public:
  AppletLibrary() = default;
  // Ends a library still running (CPL_EXIT) and frees it.
  ~AppletLibrary();
  AppletLibrary(const AppletLibrary&) = delete;
  AppletLibrary& operator=(const AppletLibrary&) = delete;

  // Loads the installed library that `pathOrName` names and finds CPlApplet. False, with the
  // reason in *why, for a library that is no installed component, cannot be loaded or has no
  // CPlApplet (it is then freed again).
  bool Load(const std::string& pathOrName, std::string* why);
  // CPL_INIT. A library that answers 0 is freed at once (no CPL_EXIT): false then.
  bool Init();
  // CPL_GETCOUNT.
  LONG Count();
  // CPL_INQUIRE for the applet at index; its answer in *answer when asked for. An applet that
  // fills nothing leaves the ids 0.
  CPLINFO Inquire(LONG index, LONG* answer = nullptr);
  // CPL_DBLCLK without an owner window; the applet's answer.
  LONG DoubleClick(LONG index, LONG_PTR data);
  // CPL_STOP.
  void Stop(LONG index, LONG_PTR data);
  // CPL_EXIT, then the library is freed. Nothing when none is loaded.
  void Exit();

  // The loaded library (its resources hold the strings and icons CPLINFO names); NULL when none.
  HMODULE Module() const { return module_; }
  // The canonical path of the loaded library.
  const std::string& Path() const { return path_; }

 private:
  LONG Send(UINT message, LPARAM lParam1, LPARAM lParam2);
  void Free();

  HMODULE module_ = nullptr;
  APPLET_PROC entry_ = nullptr;
  std::string path_;
  bool initialised_ = false;
};
