/*
 * Registers the upgrade program's icon, texts and dialog in the module's resource table, from
 * which the three functions at the end look them up by number.
 */
#include "Tools/StoreMigrator/UpgradeResources.h"

#include "Tools/StoreMigrator/MigratorImages.h"
#include "Tools/StoreMigrator/UpgradeDlg.h"
#include "platform/ui/resources.h"

namespace {

constexpr UINT IDD_UPGRADE = 102;

TAMSEL_RESOURCES([](ResourceTable& r) {
  r.Icon(IDI_UPGRADE, ImageSource::FromXpm(kUpgradeIcon));
  r.String(IDS_PRESS_START,
           "Press the Start Upgrade button to convert your database for use by Tamsel 2.0");
  r.String(IDS_ALREADY_CURRENT,
           "Your database already conforms to the latest version of Tamsel. Upgrading is not "
           "required, though no damage will result if you happen to continue.");
  // Across, the two wide items fill 7 + 177 + 7 = 191, and the button is centred at (191 - 57) / 2
  // = 67. The message item starts empty because UpgradeDlg fills it from message_.
  r.Dialog(IDD_UPGRADE,
           DialogTemplate{
               "Tamsel Update",
               191,
               83,
               {{DialogItem::Static, IDC_UPGRADE_MESSAGE, "", 7, 7, 177, 38},
                {DialogItem::DefPushButton, IDC_START_UPGRADE, "Start Upgrade", 67, 48, 57, 14},
                {DialogItem::Progress, IDC_UPGRADE_PROGRESS, "", 7, 68, 177, 9}}});
});

}  // namespace

// The lookup's result is dereferenced at once, so IDD_UPGRADE must stay registered above.
const DialogTemplate& UpgradeTemplate() { return *FindDialogTemplate(ThisModule(), IDD_UPGRADE); }

HICON LoadUpgradeIcon() { return LoadIcon(ThisModule(), IDI_UPGRADE); }

std::string UpgradeText(UINT id) { return LoadStringText(ThisModule(), id); }
