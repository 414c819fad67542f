/*
 * Asks how a dropped folder is to be read, and moves the path, the for-all tick and the chosen
 * radio button between the controls and the fields.
 */
#include "client/DataHandling/FolderImportDialog.h"

#include "client/DataHandling/ImportResources.h"
#include "platform/ui/controls.h"
#include "platform/ui/images.h"
#include "platform/ui/window_api.h"

namespace {

constexpr char kQuestion[] =
    "<style> p {font: 10pt \"Trebuchet MS\"} </style><p>How would you like to import items within "
    "this folder?</p>";

}  // namespace

FolderImportDialog::FolderImportDialog()
    : Dialog(&ImportResources::Template(ImportResources::kFolderDialog)) {}

FolderImportDialog::~FolderImportDialog() {
  // The icon is still shown by the window, so the window is destroyed before it.
  DestroyWindow();
  if (icon_) DestroyIcon(icon_);
}

BOOL FolderImportDialog::OnInitDialog() {
  ImportResources::ShowPicture(*this, kIconId, ImportResources::kFolderIcon, &icon_);
  ImportResources::ShowHtml(*this, ImportResources::kHtmlControlId, kQuestion);
  return Dialog::OnInitDialog();
}

void FolderImportDialog::DoDataExchange(DataExchange& dx) {
  dx.Text(kPathId, folderPath);
  dx.Check(kForAllId, forAll);
  // The position in this array is the value of choice: button 1213 checked gives 1.
  constexpr int kChoices[] = {kFolderOnlyId, kWithSubfoldersId, kSkipId};
  if (dx.Saving()) {
    for (LONG i = 0; i < 3; ++i)
      if (IsDlgButtonChecked(Handle(), kChoices[i]) == BST_CHECKED) choice = i;
  } else {
    // An out-of-range choice, such as 5, falls back to the first button.
    const LONG checked = choice >= 0 && choice < 3 ? choice : 0;
    CheckRadioButton(Handle(), kFolderOnlyId, kSkipId, kChoices[checked]);
  }
}
