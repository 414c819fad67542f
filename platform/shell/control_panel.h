// The control-panel applet interface: a library that holds applets exports CPlApplet, through
// which a host (tamsel-applet, this desktop's stand-in for the control panel) starts it, asks how
// many applets it holds, what each is called, says and shows, opens one, and ends it again:
//
//   CPL_INIT         once; 0 refuses, and the host frees the library at once
//   CPL_GETCOUNT     the number of applets
//   CPL_INQUIRE      per applet (lParam1 its index): fills the CPLINFO that lParam2 points at
//   CPL_DBLCLK       opens an applet (lParam1 its index, lParam2 its lData); the host has no
//                    window to give it, so its dialogs run modally in the host's loop
//   CPL_STOP         per applet (lParam1 its index, lParam2 its lData)
//   CPL_EXIT         once, before the host frees the library
//
// The ids of CPLINFO name resources of the library itself (platform/ui/resources.h).
#pragma once

#include "platform/base/types.h"

constexpr UINT CPL_INIT = 1;
constexpr UINT CPL_GETCOUNT = 2;
constexpr UINT CPL_INQUIRE = 3;
constexpr UINT CPL_SELECT = 4;
constexpr UINT CPL_DBLCLK = 5;
constexpr UINT CPL_STOP = 6;
constexpr UINT CPL_EXIT = 7;
constexpr UINT CPL_NEWINQUIRE = 8;

// What an applet is called, says and shows: its icon, name string and information string ids,
// and a value the host hands back with CPL_DBLCLK and CPL_STOP.
struct CPLINFO {
  int idIcon;
  int idName;
  int idInfo;
  LONG_PTR lData;
};

using APPLET_PROC = LONG (*)(HWND owner, UINT message, LPARAM lParam1, LPARAM lParam2);

inline constexpr char kAppletEntryPoint[] = "CPlApplet";
