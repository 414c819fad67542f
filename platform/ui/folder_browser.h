// The shell's folder browser: a modal dialog with the caller's title, a tree of the file system's
// folders, a status line (BIF_STATUSTEXT) and OK and Cancel. The caller's callback hears when the
// dialog is up (BFFM_INITIALIZED) and when the selection changes (BFFM_SELCHANGED), and talks to
// the dialog with BFFM_SETSELECTION, BFFM_ENABLEOK and BFFM_SETSTATUSTEXT sent to its window.
// Folders are named by item-ID lists (platform/shell/item_id_lists.h) held in task memory.
//
// The dialog's parts carry the object names "title", "folderTree", "status", "ok" and "cancel".
#pragma once

#include <string>

#include "platform/ui/window_types.h"

struct ITEMIDLIST;  // the bytes of an item-ID list
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;

// To the callback: the dialog is up; the selection changed (lParam: its LPCITEMIDLIST, which
// lives for the call); a typed name was refused (not sent by this dialog, which has no edit box).
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_VALIDATEFAILED = 3;
// To the dialog's window: the status line's text (lParam: const char*); OK enabled (lParam
// TRUE) or disabled (FALSE); the selection (wParam TRUE: lParam a path as const char*; FALSE:
// an LPCITEMIDLIST), its folders opened down to it.
constexpr UINT BFFM_SETSTATUSTEXT = WM_USER + 100;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTION = WM_USER + 102;

using BFFCALLBACK = int (*)(HWND window, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFO {
  HWND hwndOwner = nullptr;
  LPCITEMIDLIST pidlRoot = nullptr;    // the tree's top folder; NULL: the file system's root
  std::string* displayName = nullptr;  // receives the chosen folder's name
  const char* lpszTitle = nullptr;     // shown above the tree
  UINT ulFlags = 0;
  BFFCALLBACK lpfn = nullptr;
  LPARAM lParam = 0;  // handed to the callback
  int iImage = 0;     // no images here: set to -1
};

// Runs the dialog modally (the thread keeps serving calls meanwhile) above the owner. The folder
// chosen with OK, a new list the caller frees with ILFree; NULL when the dialog was cancelled or
// closed, or cannot be shown (not the user-interface thread).
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info);

// The path of the folder a list names; FALSE for NULL or a list that names no path.
BOOL SHGetPathFromIDList(LPCITEMIDLIST list, std::string* path);
// A new list of an existing absolute path (free with ILFree); NULL otherwise.
LPITEMIDLIST ILCreateFromPath(const char* path);
// The list's size in bytes with its terminator; 0 for NULL.
UINT ILGetSize(LPCITEMIDLIST list);
LPITEMIDLIST ILClone(LPCITEMIDLIST list);
void ILFree(LPITEMIDLIST list);
