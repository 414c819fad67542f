/*
 * Gathers the file manager's selection, offers one menu item for it and, once that item is chosen,
 * imports the selection into My New Clips. Initialize has to run first: it fills selection_ and
 * suppress_, on which QueryShellVerb and the import then rely. InvokeCommand only recognises the
 * command and hands over to ImportSelection, which tells the user of failures in message boxes
 * instead of returning them.
 */
#include "shell/ShellVerb/MenuHandler.h"

#include "Common/ClientExceptions.h"
#include "Common/ReportMacros.h"
#include "client/CuratorSessionFace.h"
#include "client/DataHandling/DataImport.h"
#include "client/StockIds.h"
#include "platform/base/files.h"
#include "platform/base/messagebox.h"
#include "platform/ui/menus.h"
#include "shell/ShellVerb/MyNewClips.h"
#include "shell/shared/ShellSelection.h"

namespace {

constexpr char kCaption[] = "Add to My New Clips";
constexpr char kUnreachableText[] =
    "The database couldn't be contacted, and your selected files\nhave not been imported.  Please "
    "try again, and repair Pellin\nwith the Repair option of the Setup program, if necessary.";
constexpr char kNoWayToCreateText[] =
    "A method of creating new object cannot\nbe found.  This is unexpected and is a sign that\n"
    "Tamsel is not installed correctly.\n\nRerun the setup tool.";
constexpr char kNoMyNewClipsText[] =
    "My New Clips could not be found or made again, and your selected\nfiles have not been "
    "imported.  Please try again, and repair Pellin\nwith the Repair option of the Setup program, "
    "if necessary.";

}  // namespace

MenuHandler::MenuHandler(IUnknown* outer) : Aggregatable(outer) {}

MenuHandler::~MenuHandler() = default;

IUnknown* MenuHandler::NewInstance(IUnknown* outer) {
  return (new MenuHandler(outer))->NonDelegatingUnknown();
}

void* MenuHandler::FindInterface(REFIID iid) {
  // IShellVerb is a base of the IShellVerb2 this class lists, so it is answered here, and other
  // ids go on to the base class.
  if (iid == IID_OF(IShellVerb)) return static_cast<IShellVerb*>(this);
  return Aggregatable::FindInterface(iid);
}

HRESULT MenuHandler::Initialize(LPCITEMIDLIST folder, IDataObject* data, HKEY) {
  try {
    std::vector<std::string> files;
    ShellSelection::Files(data, &files);
    for (std::string& file : files) {
      // Tested before the move below empties the string. A ".category" file is still stored before
      // the walk stops: a.txt, b.category, c.txt leaves the first two in selection_.
      const bool category = ShellSelection::IsCategoryFile(file);
      selection_.push_back(std::move(file));
      if (category) {
        suppress_ = true;
        break;
      }
    }
    if (!folder && selection_.empty()) suppress_ = true;
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught discovering selected files.");
  }
  return E_UNEXPECTED;
}

HRESULT MenuHandler::QueryShellVerb(HMENU menu, UINT index, UINT firstId, UINT, UINT flags) {
  if (!menu) return E_INVALIDARG;
  // The count tells the caller how many ids from firstId are taken, so 0 leaves firstId free for
  // another handler.
  if (suppress_ || (flags & CMF_DEFAULTONLY)) return MAKE_SCODE_COUNT(0);
  if (!InsertMenu(menu, index, MF_BYPOSITION | MF_STRING, firstId, kItemText))
    return MAKE_SCODE_COUNT(0);
  return MAKE_SCODE_COUNT(1);
}

HRESULT MenuHandler::InvokeCommand(CMINVOKECOMMANDINFO* info) {
  const ShellSelection::Command command = ShellSelection::CommandOf(info);
  // Offsets are relative to firstId, so the single item is 0. The verb is compared only when no
  // offset was given; a null info yields neither and fails here as well.
  const bool ours = command.offset ? *command.offset == 0 : command.verb == kVerb;
  if (!info || !ours) return E_FAIL;
  try {
    ImportSelection(info->hwnd);
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught adding selected files to Screening.");
  }
  return E_UNEXPECTED;
}

void MenuHandler::ImportSelection(HWND owner) {
  HRESULT added = S_OK;
  bool noMyNewClips = false;
  {
    // This block ends before the boxes further down open, so they do not keep the session or the
    // importer alive. The importer is declared second and is therefore destroyed first, while the
    // session still exists.
    CuratorSessionFace session;
    DataImport import;
    import.owner = owner;
    try {
      session.Start(kClientName);
      // Folders are read as the user answers for each; their files join the list.
      std::vector<std::string> paths;
      std::vector<std::string> folders;
      // Files picked directly come first and the folders' files are appended after them: a.txt,
      // dir, b.txt gives a.txt, b.txt, then what is taken from dir. One options object serves all
      // the folders.
      for (const std::string& path : selection_)
        (IsDirectory(path) ? folders : paths).push_back(path);
      DataImport::FolderOptions options;
      for (const std::string& folder : folders)
        import.ImportFolderWithOptions(folder, paths, options);
      // Checked before ImportPathList, so no file is imported without a category to receive it.
      if (!EnsureMyNewClips()) {
        noMyNewClips = true;
      } else {
        import.ShowProgress();
        import.ImportPathList(paths);
        added = import.AddImportedToCategory(ArkID_MyNewClips, false);
        import.CloseProgress();
      }
    } catch (const DBCreateCancelledException&) {
    } catch (const CuratorFaceException&) {
      MessageBox(owner, kUnreachableText, kCaption, MB_OK | MB_ICONSTOP);
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (const ImportAbandoned&) {
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught importing files at a context menu.");
    }
  }
  if (noMyNewClips) {
    REPORT_FAILURE("MenuHandler::InvokeCommand: My New Clips cannot be found or made.");
    MessageBox(owner, kNoMyNewClipsText, kCaption, MB_OK | MB_ICONSTOP);
  }
  // After an exception `added` is still S_OK, so this box does not follow one already shown above.
  // E_ABORT ends quietly.
  if (FAILED(added) && added != E_ABORT) {
    REPORT_HRESULT(added);
    MessageBox(owner, kNoWayToCreateText, kCaption, MB_OK | MB_ICONSTOP);
  }
}

HRESULT MenuHandler::GetCommandString(UINT_PTR offset, UINT kind, UINT*, LPSTR buffer,
                                      UINT size) {
  return ShellSelection::CommandString(offset, kind, buffer, size, kVerb, kHelpText);
}

HRESULT MenuHandler::HandleMenuMsg(UINT, WPARAM, LPARAM) { return S_OK; }
