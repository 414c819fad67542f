/*
 * Runs the shell's folder dialog on behalf of an object and routes the dialog's callback messages
 * to that object's virtual hooks. Browse passes `this` through lParam; the static Callback turns
 * it back into the object and hands the mask a hook returns to ApplyUpdate. ApplyUpdate reads
 * enableOK, initialFolder and status, so a hook sets those fields before it returns the matching
 * bits.
 */
#include "admin/ui/FolderBrowser.h"

#include "admin/shared/AdminExceptions.h"
#include "platform/ui/window.h"
#include "platform/ui/window_api.h"

FolderBrowser::FolderBrowser(HWND owner, std::string title, std::string initialFolder)
    : owner(owner), title(std::move(title)), initialFolder(std::move(initialFolder)) {}

std::string FolderBrowser::Browse() {
  BROWSEINFO info;
  info.hwndOwner = owner;
  info.displayName = &displayName;
  info.lpszTitle = title.c_str();
  info.ulFlags = flags;
  info.lpfn = &FolderBrowser::Callback;
  info.lParam = reinterpret_cast<LPARAM>(this);
  LPITEMIDLIST chosen = SHBrowseForFolder(&info);
  image = info.iImage;
  if (!chosen) throw CancelledException();
  std::string path;
  const BOOL named = SHGetPathFromIDList(chosen, &path);
  // The item list belongs to the caller, so it is freed ahead of both exits. A choice without a
  // file system path then ends like a cancel.
  ILFree(chosen);
  if (!named) throw CancelledException();
  return path;
}

void FolderBrowser::ApplyUpdate(HWND window, UINT mask) {
  if (mask & kUpdateEnableOK) ::SendMessage(window, BFFM_ENABLEOK, 0, enableOK ? TRUE : FALSE);
  if (mask & kUpdateSelection) {
    LPITEMIDLIST initial = ILCreateFromPath(initialFolder.c_str());
    // FALSE tells the dialog that lParam is an item list, not a path string.
    if (initial) ::SendMessage(window, BFFM_SETSELECTION, FALSE, reinterpret_cast<LPARAM>(initial));
    ILFree(initial);
  }
  if (mask & kUpdateStatus)
    ::SendMessage(window, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(status.c_str()));
}

int FolderBrowser::Callback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
  auto* self = reinterpret_cast<FolderBrowser*>(data);
  switch (message) {
    case BFFM_INITIALIZED:
      self->ApplyUpdate(window, self->OnInitialized());
      break;
    case BFFM_SELCHANGED: {
      std::string folder;
      SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), &folder);
      self->ApplyUpdate(window, self->OnSelectionChanged(folder));
      break;
    }
    case BFFM_VALIDATEFAILED:
      self->ApplyUpdate(window, self->OnValidateFailed());
      break;
  }
  return 0;
}
