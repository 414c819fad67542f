// BitmapMenu: a menu that owns the bitmaps of its items; each command item whose id has a bitmap
// resource shows it in its check-mark place.
#pragma once

#include "Common/ValMap.h"
#include "platform/ui/menus.h"

class BitmapMenu {
 public:
  // Takes the check-mark size (GetMenuCheckMarkDimensions) as the size of the bitmaps.
  BitmapMenu();
  // Deletes every bitmap, then the menu.
  ~BitmapMenu();
  BitmapMenu(const BitmapMenu&) = delete;
  BitmapMenu& operator=(const BitmapMenu&) = delete;

  // Once: loads menu resource menuId of the module this is compiled into and gives each command
  // item (in popups too) the bitmap resource of its id. FALSE when a menu was loaded already or
  // there is none.
  BOOL Load(UINT menuId);
  // Keeps the bitmap for the command (deleting one kept before) and shows it for the item.
  void SetItemBitmap(UINT command, HBITMAP bitmap);
  HMENU Menu() const { return menu_; }
  HBITMAP BitmapOf(UINT command) const;

 private:
  void AttachBitmaps(HMENU menu);

  HMENU menu_ = nullptr;
  ValMap<UINT, HBITMAP> bitmaps_;
  int width_;
  int height_;
};
