// MenuHandler: the file-manager command "&Add to Tamsel's My New Clips" on files and folders. It
// is initialised with the selection and, when the user chooses the command, imports every
// selected file, and the files of the selected folders as the user chooses, as objects of the
// database and adds them to "My New Clips", which it makes when it is missing. The command is
// not offered for a selection that holds a ".category" file. Reports name the source MenuHandler.
#pragma once

#include <string>
#include <vector>

#include "platform/com/module/com_object.h"
#include "platform/shell/shell_extensions.h"

inline constexpr CLSID CLSID_MenuHandler = MakeGuid("{89518DBB-73C4-40DC-86F9-2768D5FB7223}");

class MenuHandler final : public Aggregatable<IShellExtInit, IShellVerb2> {
 public:
  static constexpr char kItemText[] = "&Add to Tamsel's My New Clips";
  static constexpr char kVerb[] = "Add";
  static constexpr char kHelpText[] = "Add file to a database Category";
  static constexpr char kClientName[] = "Windows Explorer context menu";

  explicit MenuHandler(IUnknown* outer);
  // A new handler's non-delegating unknown, without a reference.
  static IUnknown* NewInstance(IUnknown* outer);

  // Collects the selection's files in order; a ".category" file among them withdraws the command
  // (the walk stops there), and so does an empty selection without a folder. S_OK; E_UNEXPECTED
  // after an exception.
  HRESULT Initialize(LPCITEMIDLIST folder, IDataObject* data, HKEY progIdKey) override;
  // One item at `index` with the first id, unless withdrawn or only the default is asked for:
  // E_INVALIDARG without a menu; else a success code counting the ids used (1 or 0).
  HRESULT QueryShellVerb(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) override;
  // Offset 0 or the verb "Add" (case as written) imports the selection: S_OK whatever the import
  // came to (the user is told of failures), E_UNEXPECTED when an exception escaped it. E_FAIL for
  // any other command.
  HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) override;
  HRESULT GetCommandString(UINT_PTR offset, UINT kind, UINT* reserved, LPSTR buffer,
                           UINT size) override;
  HRESULT HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam) override;

  const std::vector<std::string>& Selection() const { return selection_; }
  bool Suppressed() const { return suppress_; }

 protected:
  ~MenuHandler() override;
  void* FindInterface(REFIID iid) override;

 private:
  // The import of the selection into My New Clips, with its failures told to the user.
  void ImportSelection(HWND owner);

  bool suppress_ = false;
  std::vector<std::string> selection_;
};
