// ShellArkDossier's context menu: the commands of menu 4000 inserted with their pictures, the
// default item chosen by the file's target flags, and the commands run by offset.
#include "Common/ClientExceptions.h"
#include "Common/ReportMacros.h"
#include "client/CuratorSessionFace.h"
#include "platform/ui/menus.h"
#include "shell/ArkDossier/DossierIds.h"
#include "shell/ArkDossier/ShellArkDossier.h"
#include "shell/shared/ShellSelection.h"

namespace {

// Builds the shell menu of a category file and runs the command the user picks. Items are copied
// from the library's own menu, each with the id firstId plus its distance from the first command's
// resource id; the shell hands that distance back to InvokeCommand. The first profile decides
// which items are greyed and which becomes the default.
constexpr char kVerb[] = "Add";
constexpr char kHelpText[] = "Add file to a database Category";

}  // namespace

HRESULT ShellArkDossier::QueryShellVerb(HMENU menu, UINT index, UINT firstId, UINT, UINT) {
  if (!menu) return E_INVALIDARG;
  UINT count = 0;
  try {
    // Loaded once and kept. After a failure the flag stays false, so this call inserts nothing and
    // the next one tries again.
    if (!menuLoaded_) menuLoaded_ = menu_.Load(IDR_DOSSIER_MENU) != FALSE;
    HMENU commands = menuLoaded_ ? GetSubMenu(menu_.Menu(), 0) : nullptr;
    const ArkProfile* first = FirstProfile();
    const bool bound = FirstIsBound();
    // The clipboard is examined only for a bound file.
    const bool pasteable = bound && importer_.CanPasteFromClipboard();
    UINT position = index;
    const int items = commands ? GetMenuItemCount(commands) : 0;
    // The count rises for separators and failed inserts too, since continue still runs the loop's
    // increments; position moves only when an item went in.
    for (int i = 0; i < items; ++i, ++count) {
      const UINT id = GetMenuItemID(commands, i);
      if (id == 0) {
        if (InsertMenu(menu, position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr)) ++position;
        continue;
      }
      const std::string text = GetMenuText(commands, static_cast<UINT>(i), MF_BYPOSITION);
      // With firstId 100 the paste item, 22773, becomes 102, and InvokeCommand later receives 2.
      const UINT command = firstId + (id - ID_ACTIVATE_BROWSER);
      UINT flags = MF_BYPOSITION | MF_STRING;
      if (!bound || (id == ID_PASTE_ITEMS && !pasteable)) flags |= MF_GRAYED;
      const bool isDefault =
          first && (((first->targetFlags & ArkProfile::kTargetBrowserProgram) &&
                     id == ID_ACTIVATE_BROWSER) ||
                    ((first->targetFlags & ArkProfile::kTargetWebBrowser) && id == ID_ACTIVATE_WEB));
      // A default item goes to the very top of the menu. That pushes the other entries down by
      // one, so position has to advance in this case as well.
      if (!InsertMenu(menu, isDefault ? 0 : position, flags, command, text.c_str())) {
        REPORT_FAILURE(
            "ShellArkDossier::QueryContextMenu:  failed to insert item \"%s\" with ID 0x%08lx.",
            text.c_str(), static_cast<unsigned long>(command));
        continue;
      }
      ++position;
      if (HBITMAP bitmap = menu_.BitmapOf(id))
        SetMenuItemBitmaps(menu, command, MF_BYCOMMAND, bitmap, bitmap);
      if (isDefault) SetMenuDefaultItem(menu, command, FALSE);
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught building context menu for ArkDossiers.");
  }
  return MAKE_SCODE_COUNT(count);
}

HRESULT ShellArkDossier::InvokeCommand(CMINVOKECOMMANDINFO* info) {
  // Only an offset selects a command: a verb, ANSI or wide, selects nothing.
  if (!info || !IS_INTRESOURCE(info->lpVerb)) return E_FAIL;
  // A verb that passed the check above is no pointer but a number in the low word.
  const UINT offset = static_cast<UINT>(reinterpret_cast<UINT_PTR>(info->lpVerb) & 0xFFFF);
  if (offset > kCopyCategories) return E_FAIL;
  // Set before any command runs, so that dialogs have the shell's window as their owner.
  importer_.owner = info->hwnd;
  try {
    switch (offset) {
      case kActivateBrowser:
        if (CheckBound()) ActivateArk(false);
        break;
      case kActivateWeb:
        if (CheckBound()) ActivateArk(true);
        break;
      case kPaste: {
        // The braces keep the session alive until the paste is done and end it before the case is
        // left.
        CuratorSessionFace session;
        session.Start("ArkDossier (pasting items)");
        if (CheckBound()) Paste();
        break;
      }
      case kCopyContent: {
        CuratorSessionFace session;
        session.Start("ArkDossier (copying content)");
        Copy(CopyKind::kContent);
        break;
      }
      case kCopyFiles:
        // Unlike the other two kinds of copy, this one starts no session.
        Copy(CopyKind::kFiles);
        break;
      case kCopyCategories: {
        CuratorSessionFace session;
        session.Start("ArkDossier (copying categories)");
        Copy(CopyKind::kCategories);
        break;
      }
    }
    return S_OK;
  } catch (const NoDatabaseInFolderError& e) {
    // Reported by the session's start.
    TellNoDatabaseInFolder(e.Folder(), offset == kPaste);
    // The user has already been told, so the caller gets a code distinct from the general
    // E_UNEXPECTED.
    return PEL_E_NODATABASE;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught processing context menu command for ArkDossiers..");
  }
  return E_UNEXPECTED;
}

HRESULT ShellArkDossier::GetCommandString(UINT_PTR offset, UINT kind, UINT*, LPSTR buffer,
                                          UINT size) {
  // The same verb and help text are passed whatever the offset is.
  return ShellSelection::CommandString(offset, kind, buffer, size, kVerb, kHelpText);
}

// Nothing to do in either handler: the items are plain strings with bitmaps, which Windows
// measures and draws itself.
HRESULT ShellArkDossier::HandleMenuMsg(UINT, WPARAM, LPARAM) { return S_OK; }

HRESULT ShellArkDossier::HandleMenuMsg2(UINT, WPARAM, LPARAM, LRESULT*) { return S_OK; }
