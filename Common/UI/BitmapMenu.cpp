/*
 * Loads a menu and puts a bitmap beside each command item that has one, walking popups
 * recursively. The bitmaps_ map, keyed by command id, owns the bitmaps, while the menu only refers
 * to them.
 */
#include "Common/UI/BitmapMenu.h"

#include "platform/ui/resources.h"

BitmapMenu::BitmapMenu() {
  const LONG size = GetMenuCheckMarkDimensions();
  width_ = LOWORD(static_cast<DWORD>(size));
  height_ = HIWORD(static_cast<DWORD>(size));
}

BitmapMenu::~BitmapMenu() {
  POSITION pos = bitmaps_.GetStartPosition();
  while (pos) {
    UINT command = 0;
    HBITMAP bitmap = nullptr;
    bitmaps_.GetNextAssoc(pos, command, bitmap);
    // Destroying a menu does not free bitmaps set on its items, so they are deleted here.
    DeleteObject(bitmap);
  }
  bitmaps_.RemoveAll();
  if (menu_) DestroyMenu(menu_);
}

BOOL BitmapMenu::Load(UINT menuId) {
  if (menu_) return FALSE;
  menu_ = LoadMenu(ThisModule(), menuId);
  if (!menu_) return FALSE;
  AttachBitmaps(menu_);
  return TRUE;
}

void BitmapMenu::AttachBitmaps(HMENU menu) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU popup = GetSubMenu(menu, i)) {
      AttachBitmaps(popup);
      continue;
    }
    const UINT command = GetMenuItemID(menu, i);
    // Separators report 0, and -1 stands for an item without a command id.
    if (command == 0 || command == static_cast<UINT>(-1)) continue;
    auto bitmap = reinterpret_cast<HBITMAP>(
        LoadImage(ThisModule(), command, IMAGE_BITMAP, width_, height_, LR_DEFAULTCOLOR));
    if (!bitmap) continue;
    HBITMAP previous = nullptr;
    if (bitmaps_.Lookup(command, previous)) DeleteObject(previous);
    bitmaps_[command] = bitmap;
    // The same bitmap serves the checked and the unchecked state.
    SetMenuItemBitmaps(menu, static_cast<UINT>(i), MF_BYPOSITION, bitmap, bitmap);
  }
}

void BitmapMenu::SetItemBitmap(UINT command, HBITMAP bitmap) {
  HBITMAP previous = nullptr;
  // Setting the bitmap already kept must not delete it.
  if (bitmaps_.Lookup(command, previous) && previous != bitmap) DeleteObject(previous);
  bitmaps_[command] = bitmap;
  if (menu_) SetMenuItemBitmaps(menu_, command, MF_BYCOMMAND, bitmap, bitmap);
}

// Null when the command has none; the bitmap remains owned by this object.
HBITMAP BitmapMenu::BitmapOf(UINT command) const {
  HBITMAP bitmap = nullptr;
  bitmaps_.Lookup(command, bitmap);
  return bitmap;
}
