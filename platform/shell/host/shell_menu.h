// The menu a file manager shows for a selection: each context-menu handler of the first item's
// type (handler_registry.h) is created, initialised with the selection (the folder that holds
// its first item and a data object with the files as CF_HDROP) and asked for its commands,
// numbered one after the other. A command id leads back to its handler and offset.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/shell/shell_extensions.h"
#include "platform/ui/menus.h"

namespace shellhost {

// The selection as a file manager hands it to its extensions.
class Selection {
 public:
  // files: absolute paths.
  explicit Selection(std::vector<std::string> files);
  ~Selection();
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

  const std::vector<std::string>& Files() const { return files_; }
  IDataObject* Data() const { return data_; }
  // The folder of the first file as an item-ID list; NULL when it has none.
  LPCITEMIDLIST Folder() const;
  // Initialises the extension with the selection.
  HRESULT Initialize(IShellExtInit* extension) const;

 private:
  std::vector<std::string> files_;
  IDataObject* data_ = nullptr;
  std::string folder_;
};

// Creates the installed handler of the class, initialised with the selection, as `iid`; NULL
// (with the reason in *why) when it is not installed, cannot be made or refuses the selection.
void* CreateHandler(REFCLSID clsid, const Selection& selection, REFIID iid, std::string* why);

class ShellMenu {
 public:
  static constexpr UINT kFirstId = 1;
  static constexpr UINT kLastId = 0x7FFF;

  ShellMenu();
  ~ShellMenu();
  ShellMenu(const ShellMenu&) = delete;
  ShellMenu& operator=(const ShellMenu&) = delete;

  // Asks every context-menu handler for its commands with the CMF_ flags. The handlers that could
  // not be used are told in *why (one line each); false when none could.
  bool Build(const Selection& selection, UINT flags, std::string* why);

  struct Item {
    UINT id = 0;  // 0 for a separator
    std::string text;
    UINT flags = 0;  // MF_ flags: MF_GRAYED, MF_DEFAULT, MF_SEPARATOR
    UINT offset = 0;
    std::string verb;  // the handler's verb for the command, when it gives one
  };
  std::vector<Item> Items() const;
  HMENU Menu() const { return menu_; }
  // The default command's id.
  std::optional<UINT> DefaultId() const;

  // Runs the command of the id: its handler with the offset. E_INVALIDARG for an id no handler
  // gave.
  HRESULT InvokeId(UINT id, HWND owner);
  // The offset given to the first handler that added commands. E_FAIL when none did.
  HRESULT InvokeOffset(UINT offset, HWND owner);
  // The verb offered to each handler that added commands until one takes it (answers other than
  // E_FAIL). E_FAIL when none does.
  HRESULT InvokeVerb(const std::string& verb, HWND owner);

 private:
  struct Handler {
    IShellVerb* verb = nullptr;
    UINT first = 0;
    UINT count = 0;
  };
  HRESULT Invoke(Handler& handler, UINT offset, const char* verb, HWND owner);

  HMENU menu_ = nullptr;
  std::vector<Handler> handlers_;
};

}  // namespace shellhost
