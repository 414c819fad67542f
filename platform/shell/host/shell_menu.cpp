/*
 * Builds one menu out of the commands of several COM handlers and leads a chosen id back to the
 * handler that supplied it. Selection packs the files in the forms handlers expect, and
 * CreateHandler makes a handler and gives it that selection. Build then records a range of
 * consecutive ids for each handler, which listing and invoking rely on; before Build they find no
 * commands. The menu holds one reference to each handler until it is destroyed.
 */
#include "platform/shell/host/shell_menu.h"

#include "platform/com/com.h"
#include "platform/shell/host/handler_registry.h"
#include "platform/shell/item_id_lists.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"

namespace shellhost {

Selection::Selection(std::vector<std::string> files) : files_(std::move(files)) {
  // Reads the member, because the parameter has already been moved from.
  data_ = MemoryDataObject::Make({{CF_HDROP, DropFilesBytes(files_)}});
  if (!files_.empty()) {
    const size_t slash = files_.front().rfind('/');
    const std::string parent =
        slash == std::string::npos ? std::string() : files_.front().substr(0, slash);
    // The parent of "/notes.txt" comes out empty and is replaced by the root. A folder that gives
    // no list leaves the string empty.
    folder_ = ItemIdListOfPath(parent.empty() ? "/" : parent).value_or("");
  }
}

Selection::~Selection() {
  if (data_) data_->Release();
}

LPCITEMIDLIST Selection::Folder() const {
  // An empty string can stand for no folder because even the root's list has bytes, its two-byte
  // terminator.
  return folder_.empty() ? nullptr : reinterpret_cast<LPCITEMIDLIST>(folder_.data());
}

HRESULT Selection::Initialize(IShellExtInit* extension) const {
  // The list and the data object are only lent; the Selection still owns both and drops them in
  // its destructor.
  return extension->Initialize(Folder(), data_, nullptr);
}

void* CreateHandler(REFCLSID clsid, const Selection& selection, REFIID iid, std::string* why) {
  // Checked first, because creating the object would already load its library.
  if (!IsInstalledHandler(clsid, why)) return nullptr;
  IShellExtInit* init = nullptr;
  // The initialising interface is requested first, since the handler must know the selection
  // before it is used through the wanted one.
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IShellExtInit),
                                reinterpret_cast<void**>(&init));
  if (FAILED(hr) || !init) {
    *why = "the handler " + GuidToString(clsid) + " cannot be made";
    return nullptr;
  }
  void* wanted = nullptr;
  hr = selection.Initialize(init);
  if (SUCCEEDED(hr)) hr = init->QueryInterface(iid, &wanted);
  // The wanted interface carries its own reference, so this one can go. After a failure this
  // release gives the object up.
  init->Release();
  if (FAILED(hr)) {
    *why = "the handler " + GuidToString(clsid) + " takes no such selection";
    return nullptr;
  }
  // The caller owns this reference and must cast the pointer to the interface named by iid.
  return wanted;
}

ShellMenu::ShellMenu() : menu_(CreatePopupMenu()) {}

ShellMenu::~ShellMenu() {
  for (Handler& handler : handlers_) handler.verb->Release();
  DestroyMenu(menu_);
}

bool ShellMenu::Build(const Selection& selection, UINT flags, std::string* why) {
  if (selection.Files().empty()) return false;
  UINT next = kFirstId;
  for (const CLSID& clsid : HandlersFor(selection.Files().front(), kContextMenuHandlersKey)) {
    std::string reason;
    auto* verb =
        static_cast<IShellVerb*>(CreateHandler(clsid, selection, IID_OF(IShellVerb), &reason));
    if (!verb) {
      *why += reason + "\n";
      continue;
    }
    const HRESULT hr = verb->QueryShellVerb(
        menu_, static_cast<UINT>(GetMenuItemCount(menu_)), next, kLastId, flags);
    // The code part of a success answer is the number of ids used. If the first handler answers 3
    // it owns ids 1 to 3, and the next starts at 4.
    const UINT count = SUCCEEDED(hr) ? SCODE_CODE_OF(hr) : 0;
    // A handler that added nothing is kept as well, with a count of 0, so that the destructor
    // releases it.
    handlers_.push_back(Handler{verb, next, count});
    next += count;
  }
  return !handlers_.empty();
}

std::vector<ShellMenu::Item> ShellMenu::Items() const {
  std::vector<Item> items;
  const int count = GetMenuItemCount(menu_);
  for (int i = 0; i < count; ++i) {
    Item item;
    item.id = GetMenuItemID(menu_, i);
    item.flags = GetMenuState(menu_, static_cast<UINT>(i), MF_BYPOSITION);
    item.text = GetMenuText(menu_, static_cast<UINT>(i), MF_BYPOSITION);
    for (const Handler& handler : handlers_) {
      // Ranges do not overlap, so at most one handler passes. With first 4 and count 2, id 5 gives
      // offset 1.
      if (item.id == 0 || item.id < handler.first || item.id >= handler.first + handler.count)
        continue;
      item.offset = item.id - handler.first;
      char verb[256] = {};
      if (handler.verb->GetCommandString(item.offset, GCS_VERBA, nullptr, verb, sizeof verb) ==
          S_OK)
        item.verb = verb;
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::optional<UINT> ShellMenu::DefaultId() const {
  for (const Item& item : Items())
    if (item.id != 0 && (item.flags & MF_DEFAULT)) return item.id;
  return std::nullopt;
}

HRESULT ShellMenu::Invoke(Handler& handler, UINT offset, const char* verb, HWND owner) {
  CMINVOKECOMMANDINFOEX info;
  info.hwnd = owner;
  // The field holds either a string pointer or a small number packed into a pointer, so the offset
  // is ignored when a verb is given.
  info.lpVerb = verb ? verb : MAKEINTRESOURCEA(offset);
  return handler.verb->InvokeCommand(&info);
}

HRESULT ShellMenu::InvokeId(UINT id, HWND owner) {
  for (Handler& handler : handlers_)
    if (id >= handler.first && id < handler.first + handler.count)
      return Invoke(handler, id - handler.first, nullptr, owner);
  return E_INVALIDARG;
}

HRESULT ShellMenu::InvokeOffset(UINT offset, HWND owner) {
  for (Handler& handler : handlers_)
    if (handler.count > 0) return Invoke(handler, offset, nullptr, owner);
  return E_FAIL;
}

HRESULT ShellMenu::InvokeVerb(const std::string& verb, HWND owner) {
  for (Handler& handler : handlers_) {
    if (handler.count == 0) continue;
    const HRESULT hr = Invoke(handler, 0, verb.c_str(), owner);
    // E_FAIL is read as a verb the handler does not know. Another error ends the search too, so a
    // command that was taken and failed is not tried on the next handler.
    if (hr != E_FAIL) return hr;
  }
  return E_FAIL;
}

}  // namespace shellhost
