// The tree's context menu: which popup a right click gets, what of it the item count, the rights
// and the clipboard allow, and the command chosen.
#include "Common/ReportMacros.h"
#include "Common/UI/BitmapMenu.h"
#include "picker/ArkChooser/ArkTreeCore.h"
#include "picker/ArkChooser/PickerIds.h"
#include "picker/ArkChooser/PickerPictures.h"
#include "picker/interfaces/ArkChooserMenu.h"
#include "platform/ui/clipboard.h"

namespace {

// The kNoActionsText item has id 0 as well and would pass for a separator, so it must be added
// after the tidying.
bool IsSeparator(HMENU menu, int position) { return GetMenuItemID(menu, position) == 0; }

// No separator at the top, after another separator or at the bottom.
void TidySeparators(HMENU menu) {
  // After a deletion the next item moves into position i, so i stays. From separator, Copy,
  // separator, separator, Remove the first goes, then the second of the pair, leaving Copy,
  // separator, Remove.
  for (int i = 0; i < GetMenuItemCount(menu);) {
    const bool drop = IsSeparator(menu, i) &&
                      (i == 0 || IsSeparator(menu, i - 1) || i == GetMenuItemCount(menu) - 1);
    if (drop)
      DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    else
      ++i;
  }
  // A separator that became the last one when those after it went.
  while (GetMenuItemCount(menu) > 0 && IsSeparator(menu, GetMenuItemCount(menu) - 1))
    DeleteMenu(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), MF_BYPOSITION);
}

}  // namespace

void ArkTreeCore::ShowContextMenu(const TreeHit& hit, POINT screen) {
  if (TreeOptions::Byte(options_.b, 0) == 0) return;
  ArkNode* context = hit.OnItem() && hit.node->key != 0 ? hit.node : nullptr;
  // The menu runs a message loop and its command may remove the item, so the key is kept and
  // looked up again at the end.
  const ItemKey contextKey = context ? context->key : 0;
  SetContextItem(context, true);
  try {
    PickerModule();  // the menu and its pictures are among the picker's resources
    BitmapMenu menu;
    if (menu.Load(IDR_CONTEXT_MENU)) {
      int position = kPopupBesideItems;
      if (context && hit.part == TreeHitPart::kStateIcon && ShowsCheckBoxes())
        position = context->marked ? kPopupCheckOff : kPopupCheckOn;
      else if (context)
        position = kPopupOnItem;
      HMENU popup = GetSubMenu(menu.Menu(), position);
      // A right click on an unselected item acts on that one: with three others selected the count
      // is 1. On a selected item the whole command list counts.
      const size_t count = context && !context->selected ? 1 : CommandList().size();
      const ItemInfo rights = InfoOf(context);
      PreparePopupMenu(popup, count, rights, context);
      OfferMenuToHost(popup, context != nullptr);
      // TPM_RETURNCMD hands the command back instead of posting it; 0 means the menu was
      // dismissed.
      const UINT chosen = TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y,
                                         0, owner_, nullptr);
      // The tree has first say. What it does not handle goes to the host, provided its id is below
      // the tree's own range.
      if (chosen != 0 && !OnCommand(chosen) && chosen < kArkChooserTreeCommandFirst &&
          menuHost_.window)
        SendMessage(menuHost_.window, WM_COMMAND, MAKEWPARAM(chosen, 0),
                    reinterpret_cast<LPARAM>(menuHost_.from));
    }
  } catch (...) {
  }
  SetContextItem(items_.Find(contextKey), false);
}

void ArkTreeCore::OfferMenuToHost(HMENU popup, bool onItem) {
  if (!menuHost_.window) return;
  const int before = GetMenuItemCount(popup);
  ArkChooserMenuNotify notify{
      {menuHost_.from, menuHost_.id, kArkChooserMenuNotify}, popup, onItem ? TRUE : FALSE};
  // SendMessage returns after the host has handled it, so the notice can live on the stack and the
  // item count can be compared right after.
  SendMessage(menuHost_.window, WM_NOTIFY, menuHost_.id, reinterpret_cast<LPARAM>(&notify));
  // The tree's "nothing to do" gives way to what the host added.
  if (GetMenuItemCount(popup) > before && before == 1 && GetMenuItemID(popup, 0) == 0 &&
      GetMenuText(popup, 0, MF_BYPOSITION) == kNoActionsText) {
    // With the placeholder gone, a separator the host put after it would stand at the top.
    DeleteMenu(popup, 0, MF_BYPOSITION);
    TidySeparators(popup);
  }
}

void ArkTreeCore::PreparePopupMenu(HMENU popup, size_t count, const ItemInfo& rights,
                                   const ArkNode* context) {
  // Deleting a command the popup does not have does nothing, so the same rules serve each of the
  // popups.
  auto drop = [popup](UINT command) { DeleteMenu(popup, command, MF_BYCOMMAND); };
  if (!ShowsCheckBoxes()) {
    drop(ID_INCLUDE_EXCLUDE);
  } else if (GetMenuItemCount(popup) > 0 && GetMenuItemID(popup, 0) == ID_INCLUDE_EXCLUDE) {
    SetMenuDefaultItem(popup, ID_INCLUDE_EXCLUDE, FALSE);
  }
  const bool onObject = context && context->info.kind == kKindObject;
  // A new category needs one place to go: not several items, and not an object.
  if (count >= 2 || onObject || !rights.Allows(0x10)) {
    drop(ID_CREATE_CATEGORY);
    drop(ID_CREATE_TOPLEVEL);
  }
  if (!rights.Allows(0x04)) drop(ID_COPY);
  // GetMenuState gives -1 for a missing item, which spares a popup without Paste the look at the
  // clipboard.
  if (GetMenuState(popup, ID_PASTE, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
    Face<IDataObject> clipboard;
    if (OleGetClipboard(&clipboard.p) != S_OK) clipboard.p = nullptr;
    if (!clipboard.p || !CanPasteInto(context, clipboard.p)) drop(ID_PASTE);
  }
  if (!rights.Allows(0x01)) drop(ID_REMOVE);
  if (count > 1 || !rights.Allows(0x02)) drop(ID_RENAME);
  TidySeparators(popup);
  // Added last: a popup with no items left still shows the user something.
  if (GetMenuItemCount(popup) == 0) AppendMenu(popup, MF_STRING, 0, kNoActionsText);
}
