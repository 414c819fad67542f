/*
 * Keeps each menu as a list of entries behind a handle and builds a Qt menu from it only to show
 * it. A popup is an entry that holds another menu's handle, so a menu is a tree of handles, and
 * searching, copying, filling and destroying recurse through it. Changes are made to the entries
 * alone, so a QMenu already on screen does not follow them. TrackPopupMenu fills a QMenu, waits in
 * the modal loop and turns the chosen action back into a command id.
 */
#include "platform/ui/menus.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <vector>

#include "platform/ui/handle_table.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window_table.h"

namespace {

// An entry with a popup keeps id 0, and a separator keeps id 0 and an empty text, so id alone does
// not tell the kinds apart: look at popup and MF_SEPARATOR first.
struct MenuEntry {
  UINT id = 0;
  std::string text;
  UINT flags = MF_STRING;
  HMENU popup = nullptr;
  HBITMAP unchecked = nullptr;
  HBITMAP checked = nullptr;
};

struct MenuObject {
  std::vector<MenuEntry> entries;
};

// The table is allocated once and not deleted, so menu calls made while static objects are
// destroyed at exit still find it.
HandleTable<HMENU, MenuObject>& Menus() {
  static auto* table = new HandleTable<HMENU, MenuObject>;
  return *table;
}

// The entry an item names: a position, or a command id searched through the popups too.
MenuEntry* FindEntry(HMENU menu, UINT item, UINT flags) {
  // The result points into the menu's entries vector. Use it at once: adding or removing an entry
  // of that menu can leave it dangling.
  auto object = Menus().Find(menu);
  if (!object) return nullptr;
  if (flags & MF_BYPOSITION)
    return item < object->entries.size() ? &object->entries[item] : nullptr;
  // Depth first, in menu order: a popup's contents are searched before the entries after it. The
  // popup entry itself does not match a command id, so it can be reached only by position.
  for (MenuEntry& entry : object->entries) {
    if (entry.popup) {
      if (MenuEntry* inner = FindEntry(entry.popup, item, flags)) return inner;
    } else if (!(entry.flags & MF_SEPARATOR) && entry.id == item) {
      return &entry;
    }
  }
  return nullptr;
}

MenuEntry EntryOf(UINT flags, UINT_PTR idOrPopup, const char* text) {
  MenuEntry entry;
  // MF_BYPOSITION tells how to read a position argument and is no state of the entry; kept, it
  // would show up in what GetMenuState returns.
  entry.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP)
    entry.popup = reinterpret_cast<HMENU>(idOrPopup);
  else if (!(flags & MF_SEPARATOR))
    entry.id = static_cast<UINT>(idOrPopup);
  if (text && !(flags & MF_SEPARATOR)) entry.text = text;
  return entry;
}

void AddTemplate(HMENU menu, const std::vector<MenuItemTemplate>& items) {
  for (const MenuItemTemplate& item : items) {
    // Nested items make a popup even without MF_POPUP, and MF_POPUP without nested items makes an
    // empty one.
    if (!item.popup.empty() || (item.flags & MF_POPUP)) {
      HMENU popup = CreatePopupMenu();
      AddTemplate(popup, item.popup);
      AppendMenu(menu, (item.flags | MF_POPUP), reinterpret_cast<UINT_PTR>(popup),
                 item.text.c_str());
    } else {
      AppendMenu(menu, item.flags, item.id, item.text.c_str());
    }
  }
}

// The Qt menu of a menu handle, with each chosen action's command id in its data.
void Fill(QMenu* qmenu, HMENU menu) {
  auto object = Menus().Find(menu);
  if (!object) return;
  for (const MenuEntry& entry : object->entries) {
    if (entry.flags & MF_SEPARATOR) {
      qmenu->addSeparator();
      continue;
    }
    const QString text = QString::fromUtf8(entry.text.c_str());
    if (entry.popup) {
      QMenu* sub = qmenu->addMenu(text);
      sub->setEnabled(!(entry.flags & (MF_GRAYED | MF_DISABLED)));
      Fill(sub, entry.popup);
      continue;
    }
    QAction* action = qmenu->addAction(text);
    // TrackPopupMenu reads the id back from here when the action is triggered.
    action->setData(entry.id);
    action->setEnabled(!(entry.flags & (MF_GRAYED | MF_DISABLED)));
    const bool checked = entry.flags & MF_CHECKED;
    // A picture takes the place of the check mark, so a checked entry with its own picture is not
    // made checkable. Qt's mark is used only for a checked entry without one.
    if (HBITMAP picture = checked ? entry.checked : entry.unchecked) {
      action->setIcon(QIcon(QPixmap::fromImage(ImageOf(picture))));
    } else if (checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (entry.flags & MF_DEFAULT) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
    }
  }
}

}  // namespace

HMENU CreateMenu() { return Menus().Add(std::make_shared<MenuObject>()); }
HMENU CreatePopupMenu() { return CreateMenu(); }

BOOL DestroyMenu(HMENU menu) {
  auto object = Menus().Find(menu);
  if (!object) return FALSE;
  // The handle goes first, so a popup that leads back to this menu finds it gone and the recursion
  // ends. The entries stay alive through object for the loop below.
  Menus().Remove(menu);
  for (const MenuEntry& entry : object->entries)
    if (entry.popup) DestroyMenu(entry.popup);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return Menus().Find(menu) ? TRUE : FALSE; }

HMENU LoadMenu(HINSTANCE module, UINT id) {
  const std::vector<MenuItemTemplate>* items = ModuleResources(module).FindMenu(id);
  if (!items) return nullptr;
  HMENU menu = CreateMenu();
  AddTemplate(menu, *items);
  return menu;
}

HMENU DuplicateMenu(HMENU menu) {
  auto object = Menus().Find(menu);
  if (!object) return nullptr;
  HMENU copy = CreateMenu();
  // The entry is taken by value, so putting the new popup in it leaves the source menu unchanged.
  // The bitmap handles are copied as they are, and both menus then show the same pictures.
  for (MenuEntry entry : object->entries) {
    if (entry.popup) entry.popup = DuplicateMenu(entry.popup);
    Menus().Find(copy)->entries.push_back(entry);
  }
  return copy;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text) {
  auto object = Menus().Find(menu);
  if (!object) return FALSE;
  object->entries.push_back(EntryOf(flags, idOrPopup, text));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
  auto object = Menus().Find(menu);
  if (!object) return FALSE;
  // The default is to append. With 3 entries, position 1 inserts before the second, while position
  // 3 or more, such as (UINT)-1, leaves at at 3. A command id is looked for among this menu's own
  // entries, not in its popups, and appends when it is not found.
  size_t at = object->entries.size();
  if (flags & MF_BYPOSITION) {
    if (position < at) at = position;
  } else {
    for (size_t i = 0; i < object->entries.size(); ++i)
      if (!object->entries[i].popup && object->entries[i].id == position) at = i;
  }
  object->entries.insert(object->entries.begin() + static_cast<long>(at),
                         EntryOf(flags, idOrPopup, text));
  return TRUE;
}

namespace {

BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
  auto object = Menus().Find(menu);
  if (!object) return FALSE;
  for (size_t i = 0; i < object->entries.size(); ++i) {
    const MenuEntry& entry = object->entries[i];
    const bool match = (flags & MF_BYPOSITION) ? i == position
                                               : (!entry.popup && !(entry.flags & MF_SEPARATOR) &&
                                                  entry.id == position);
    if (!match) continue;
    // Copied before the erase, because entry refers to a slot that the erase overwrites or ends.
    HMENU popup = entry.popup;
    object->entries.erase(object->entries.begin() + static_cast<long>(i));
    if (popup && destroyPopup) DestroyMenu(popup);
    return TRUE;
  }
  // A position counts in this menu only. A command id goes on into the popups once no entry of
  // this menu matched, and the first removal ends the search.
  if (flags & MF_BYPOSITION) return FALSE;
  for (const MenuEntry& entry : object->entries)
    if (entry.popup && Remove(entry.popup, position, flags, destroyPopup)) return TRUE;
  return FALSE;
}

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  return Remove(menu, position, flags, true);
}
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  return Remove(menu, position, flags, false);
}

int GetMenuItemCount(HMENU menu) {
  auto object = Menus().Find(menu);
  // An unknown handle gives -1, an empty menu 0.
  return object ? static_cast<int>(object->entries.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  if (position < 0) return static_cast<UINT>(-1);
  MenuEntry* entry = FindEntry(menu, static_cast<UINT>(position), MF_BYPOSITION);
  if (!entry || entry->popup) return static_cast<UINT>(-1);
  return entry->id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  if (position < 0) return nullptr;
  MenuEntry* entry = FindEntry(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return entry ? entry->popup : nullptr;
}

std::string GetMenuText(HMENU menu, UINT item, UINT flags) {
  MenuEntry* entry = FindEntry(menu, item, flags);
  return entry ? entry->text : std::string();
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuEntry* entry = FindEntry(menu, item, flags);
  return entry ? entry->flags : static_cast<UINT>(-1);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuEntry* entry = FindEntry(menu, item, flags);
  if (!entry) return static_cast<DWORD>(-1);
  const DWORD previous = entry->flags & MF_CHECKED;
  // MF_UNCHECKED is 0, so flags without MF_CHECKED clear the mark. The other bits of the entry
  // stay.
  entry->flags = (entry->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuEntry* entry = FindEntry(menu, item, flags);
  if (!entry) return -1;
  const BOOL previous = static_cast<BOOL>(entry->flags & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together: MF_ENABLED is 0, so passing it clears whichever of them was
  // set.
  entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  auto object = Menus().Find(menu);
  if (!object) return FALSE;
  // The old default is cleared before the lookup, so an item that is not found returns FALSE and
  // leaves this menu's own entries without a default.
  for (MenuEntry& entry : object->entries) entry.flags &= ~MF_DEFAULT;
  if (item == static_cast<UINT>(-1)) return TRUE;
  MenuEntry* entry = FindEntry(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!entry) return FALSE;
  entry->flags |= MF_DEFAULT;
  return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  MenuEntry* entry = FindEntry(menu, item, flags);
  if (!entry) return FALSE;
  entry->unchecked = unchecked;
  entry->checked = checked;
  return TRUE;
}

LONG GetMenuCheckMarkDimensions() {
  // A style can be asked only when there is a QApplication; without one the side stays 13. That
  // packs to 0x000D000D, 13 in each word.
  int side = 13;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    side = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
  return static_cast<LONG>((side & 0xFFFF) | (side << 16));
}

UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu) || !EnsureUiApplication() || !IsUiThread()) return 0;
  // The menu is a child of the owner's widget and is deleted with it if the owner goes away during
  // the loop. The QPointer then turns null, which ends the loop and skips the cleanup.
  QPointer<QMenu> qmenu = new QMenu(ui_table::WidgetOf(owner));
  Fill(qmenu, menu);
  UINT chosen = 0;
  bool closed = false;
  // The top menu also reports actions triggered in its submenus, so one connection is enough. An
  // id of 0 cannot be told from a dismissed menu.
  QObject::connect(qmenu, &QMenu::triggered,
                   [&](QAction* action) { chosen = action->data().toUInt(); });
  QObject::connect(qmenu, &QMenu::aboutToHide, [&] {
    closed = true;
    // The loop waits for a message and looks at closed only after one, so it needs this to notice
    // the change.
    WakeModalLoop();
  });
  qmenu->popup(QPoint(x, y));
  RunModalLoop([&] { return closed || !qmenu; });
  if (qmenu) {
    // The lambdas refer to locals of this call, and deleteLater keeps the menu alive past the
    // return, so they must be disconnected first.
    QObject::disconnect(qmenu, nullptr, nullptr, nullptr);
    qmenu->deleteLater();
  }
  if (flags & TPM_RETURNCMD) return chosen;
  // Posted, not sent: the owner handles the command after this call has returned.
  if (chosen && owner) PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen ? TRUE : FALSE;
}
