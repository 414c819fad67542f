/*
 * Builds and shows a modal property sheet from a page of its own and the pages that registered
 * handlers add. The first file alone decides the caption, the general page and which handlers are
 * asked, while the handlers are given the whole selection. The pages are gathered in one vector,
 * whose storage is handed to the sheet once it is complete. The general page, the selection and
 * the handlers all stay alive until the sheet has closed.
 */
#include "platform/shell/host/host_properties.h"

#include <sys/stat.h>

#include <ctime>

#include "platform/registry/registry.h"
#include "platform/shell/host/handler_registry.h"
#include "platform/shell/host/shell_menu.h"
#include "platform/shell/shell_extensions.h"
#include "platform/ui/dialog.h"
#include "platform/ui/property_page.h"
#include "platform/ui/property_sheet.h"

namespace shellhost {

namespace {

// These ids tie the value fields of the template to the texts set in OnInitDialog. Items that are
// never addressed have -1.
constexpr int kNameId = 100;
constexpr int kTypeId = 101;
constexpr int kFolderId = 102;
constexpr int kSizeId = 103;
constexpr int kChangedId = 104;

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // In "/notes.txt" the only slash is at 0, where cutting before it would leave nothing, so the
  // root is given by name.
  return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The type's name as the registry gives it (the ProgID key's default value), else the ProgID.
std::string TypeNameOf(const std::string& path) {
  const std::string progId = ProgIdOf(path);
  if (progId.empty()) return "File";
  HKEY key = nullptr;
  // Set beforehand, so that a missing key, a failed read or an empty value leaves the ProgID as
  // the answer.
  std::string name = progId;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, progId.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char text[256] = {};
    // One byte of the zeroed buffer is held back, so the text stays terminated even when the
    // stored value has no terminator.
    DWORD size = sizeof text - 1;
    DWORD type = REG_NONE;
    if (RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ && text[0])
      name = text;
    RegCloseKey(key);
  }
  return name;
}

// Both columns keep a margin of 7: the values start at 60 and are 168 wide, ending at 228, as the
// name does with 7 + 221, in a page 235 wide.
const DialogTemplate kGeneralPage{
    "General",
    235,
    211,
    {{DialogItem::Static, kNameId, "", 7, 7, 221, 12},
     {DialogItem::GroupBox, -1, "", 7, 24, 221, 2},
     {DialogItem::Static, -1, "Type:", 7, 34, 50, 10},
     {DialogItem::Static, kTypeId, "", 60, 34, 168, 10},
     {DialogItem::Static, -1, "Location:", 7, 48, 50, 10},
     {DialogItem::Static, kFolderId, "", 60, 48, 168, 20},
     {DialogItem::Static, -1, "Size:", 7, 72, 50, 10},
     {DialogItem::Static, kSizeId, "", 60, 72, 168, 10},
     {DialogItem::Static, -1, "Modified:", 7, 86, 50, 10},
     {DialogItem::Static, kChangedId, "", 60, 86, 168, 10}}};

class GeneralPage final : public PropertyPage {
 public:
  explicit GeneralPage(std::string path) : PropertyPage(&kGeneralPage), path_(std::move(path)) {}

 protected:
  BOOL OnInitDialog() override {
    PropertyPage::OnInitDialog();
    SetDlgItemText(Handle(), kNameId, NameOf(path_).c_str());
    SetDlgItemText(Handle(), kTypeId, TypeNameOf(path_).c_str());
    SetDlgItemText(Handle(), kFolderId, FolderOf(path_).c_str());
    struct stat info {};
    // If the file cannot be examined, the size and time stay blank and the page is still shown.
    // Links are followed, so the figures are those of the target.
    if (stat(path_.c_str(), &info) == 0) {
      SetDlgItemText(Handle(), kSizeId, (std::to_string(info.st_size) + " bytes").c_str());
      char changed[64] = {};
      std::tm local{};
      localtime_r(&info.st_mtime, &local);
      std::strftime(changed, sizeof changed, "%Y-%m-%d %H:%M", &local);
      SetDlgItemText(Handle(), kChangedId, changed);
    }
    return TRUE;
  }

 private:
  std::string path_;
};

// Handlers call this for each page they add. The lParam is the address of the vector in
// RunPropertySheet, and TRUE tells the handler that the page was taken.
BOOL CollectPage(HPROPSHEETPAGE page, LPARAM lParam) {
  reinterpret_cast<std::vector<HPROPSHEETPAGE>*>(lParam)->push_back(page);
  return TRUE;
}

}  // namespace

int RunPropertySheet(const std::vector<std::string>& files, std::string* why) {
  if (files.empty()) return -1;
  // A local of this function, so that it outlives the modal sheet that uses its page.
  GeneralPage general(files.front());
  std::vector<HPROPSHEETPAGE> pages{general.CreatePage()};
  Selection selection(files);
  std::vector<IShellPropSheetExt*> handlers;
  for (const CLSID& clsid : HandlersFor(files.front(), kPropertySheetHandlersKey)) {
    std::string reason;
    auto* handler = static_cast<IShellPropSheetExt*>(
        CreateHandler(clsid, selection, IID_OF(IShellPropSheetExt), &reason));
    // A handler that cannot be used costs only its own pages; the general page is already in the
    // list, so the sheet still appears.
    if (!handler) {
      *why += reason + "\n";
      continue;
    }
    handler->AddPages(&CollectPage, reinterpret_cast<LPARAM>(&pages));
    // The reference is kept past AddPages, because the pages may need their handler while the
    // sheet is open.
    handlers.push_back(handler);
  }
  // The header stores only a pointer to the text, so the string needs a name that lives through
  // the call.
  const std::string caption = NameOf(files.front());
  PROPSHEETHEADER sheet;
  sheet.dwFlags = PSH_PROPTITLE;
  sheet.pszCaption = caption.c_str();
  sheet.nPages = static_cast<UINT>(pages.size());
  // Taken after the loop, since adding a page can move the vector's storage.
  sheet.phpage = pages.data();
  const INT_PTR result = PropertySheet(&sheet);
  for (IShellPropSheetExt* handler : handlers) handler->Release();
  return static_cast<int>(result);
}

}  // namespace shellhost
