/*
 * Runs one pass that ends in one of four ways: a message box, a notice, population again or
 * creation. RunBuildLauncher first lets CarryOverOlderRecord settle the registry record, because
 * the checks after it ask about the user's record and folder. CreationNeeded serves twice, as the
 * guard of the copying and as the choice between the notice and the work; PrimaryDBExists then
 * separates a database to populate from one to create.
 */
#include "Tools/BuildLauncher/BuildLaunch.h"

#include <string>

#include "Common/COM/Face.h"
#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Tools/shared/DatabaseImages.h"
#include "Tools/shared/StewardAccess.h"
#include "admin/shared/Population.h"
#include "client/CuratorSessionFace.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"

namespace {

constexpr char kClientName[] = "Database Creation";
constexpr char kCurrentStores[] = "Software\\Orvale\\Curator\\ObjectStores";
constexpr char kOlderStores[] = "Software\\Greyfen\\Curator\\ObjectStores";
constexpr char kOlderVendor[] = "Software\\Greyfen";
constexpr char kOlderTree[] = "Curator";
constexpr UINT IDI_READY = 132;

TAMSEL_RESOURCES([](ResourceTable& r) { r.Icon(IDI_READY, ImageSource::FromXpm(kDatabaseIcon)); });

class CreationNotNeededDialog : public Dialog {
 public:
  CreationNotNeededDialog() : Dialog(&CreationNotNeededTemplate()) {}
  ~CreationNotNeededDialog() override {
    if (icon_) DestroyIcon(icon_);
  }

 protected:
  BOOL OnInitDialog() override {
    icon_ = LoadIcon(ThisModule(), IDI_READY);
    // The icon's resource number is also the control's id in the template, so IDI_READY finds both
    // the picture to load and the item that shows it.
    SendDlgItemMessage(Handle(), static_cast<int>(IDI_READY), STM_SETICON,
                       reinterpret_cast<WPARAM>(icon_), 0);
    return Dialog::OnInitDialog();
  }

 private:
  HICON icon_ = nullptr;
};

void CreateDatabase() {
  // The first two exceptions end the attempt without a report; another CuratorFaceException is
  // reported, and the last handler keeps everything else from leaving this function.
  try {
    CuratorSessionFace session;
    session.StartSession(0, kClientName);
  } catch (const DBCreateCancelledException&) {
  } catch (const NoCuratorError&) {
  } catch (const CuratorFaceException&) {
    REPORT_FAILURE("Failed to create the database.");
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught starting a Curator session.");
  }
}

// A database whose population was cut short: the administration component populates it again
// (opening a session would find record and folder in place and populate nothing).
void PopulateAgain() {
  Face<IStoreSteward> steward = CreateStoreSteward();
  if (steward.IsEmpty()) return;
  const HRESULT hr = steward->PopulateWithDlg();
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

}  // namespace

const DialogTemplate& CreationNotNeededTemplate() {
  static const DialogTemplate dialog{
      "Creation is not needed",
      186,
      81,
      {{DialogItem::Icon, static_cast<int>(IDI_READY), "", 7, 7, 21, 20},
       {DialogItem::Static, -1,
        "Your database already exists and is ready to use. Start Tamsel from within Tamsel Web "
        "or from your desktop's applications menu.",
        36, 7, 143, 40},
       {DialogItem::DefPushButton, IDOK, "Close", 68, 58, 50, 14}}};
  return dialog;
}

bool CreationNeeded() {
  // The folder is asked about only when a record exists, and the population only when both are
  // there, so a user without a record gets true before PrimaryDBPath is read.
  if (!PrimaryDBRegExists() || !PrimaryDBExists()) return true;
  try {
    return PopulationUnfinished(PrimaryDBPath().Text());
  } catch (const CException&) {
    // A state that cannot be read counts as unfinished, so RunBuildLauncher does not show the
    // notice that the database is ready.
    return true;
  }
}

void CarryOverOlderRecord() {
  try {
    RegistryKey user;
    user.Open(HKEY_CURRENT_USER, nullptr, KEY_ALL_ACCESS);
    // A user whose database is ready keeps the current record; copying then would overwrite it
    // with older values.
    if (CreationNeeded() && user.KeyPathExists(kOlderStores)) {
      RegistryKey older;
      older.Open(HKEY_CURRENT_USER, kOlderStores, KEY_READ);
      RegistryKey current;
      current.Create(HKEY_CURRENT_USER, kCurrentStores, KEY_ALL_ACCESS);
      older.CopyValuesTo(current);
      const DWORD count = older.NumSubkeys();
      for (DWORD index = 0; index < count; ++index) {
        const std::string name = older.SubkeyName(static_cast<LONG>(index));
        RegistryKey from;
        from.Open(older, name.c_str(), KEY_READ);
        RegistryKey to;
        to.Create(current, name.c_str(), KEY_ALL_ACCESS);
        from.CopyValuesTo(to);
      }
    }
    if (user.KeyPathExists(std::string(kOlderVendor) + "\\" + kOlderTree)) {
      RegistryKey vendor;
      vendor.Open(HKEY_CURRENT_USER, kOlderVendor, KEY_ALL_ACCESS);
      // Deleting through the vendor key removes only its Curator subkey, so other keys beside it
      // survive.
      vendor.DeleteKeyTree(kOlderTree);
    }
  } catch (...) {
    // The older tree stays for another try.
  }
}

void RunBuildLauncher() {
  CarryOverOlderRecord();
  if (const std::string folder = FolderWithoutDatabaseToTell(); !folder.empty()) {
    MessageBox(nullptr, NoDatabaseInFolderText(folder).c_str(), "BuildLauncher",
               MB_OK | MB_ICONEXCLAMATION);
  } else if (!CreationNeeded()) {
    CreationNotNeededDialog dialog;
    dialog.DoModal(nullptr);
  } else if (PrimaryDBExists()) {
    // The database is found although CreationNeeded said yes, for example after a population cut
    // short.
    PopulateAgain();
  } else {
    CreateDatabase();
  }
}
