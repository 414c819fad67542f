/*
 * Shows the discard question with its icon and carries the keep-files tick between the checkbox
 * and keepFiles.
 */
#include "client/DataHandling/DiscardConfirmDialog.h"

#include "client/DataHandling/ImportResources.h"
#include "platform/ui/controls.h"
#include "platform/ui/images.h"
#include "platform/ui/window_api.h"

namespace {

constexpr char kQuestion[] =
    "<style> p {font: 10pt \"Trebuchet MS\"} </style><p>Discarding the clipping makes this object "
    "refer to the original source. Any files saved locally for the clipping will also be erased "
    "unless you check the box below.</p>\r\n<p>Proceed with the discard?</p>";

}  // namespace

DiscardConfirmDialog::DiscardConfirmDialog()
    : Dialog(&ImportResources::Template(ImportResources::kDiscardDialog)) {}

// The window goes first because its picture control shows the icon, which this object owns and
// destroys.
DiscardConfirmDialog::~DiscardConfirmDialog() {
  DestroyWindow();
  if (icon_) DestroyIcon(icon_);
}

BOOL DiscardConfirmDialog::OnInitDialog() {
  ImportResources::ShowPicture(*this, kIconId, ImportResources::kDiscardIcon, &icon_);
  ImportResources::ShowHtml(*this, kHtmlId, kQuestion);
  return Dialog::OnInitDialog();
}

// One call serves both directions; keepFiles starts at 0, so the box is unticked unless the caller
// sets it.
void DiscardConfirmDialog::DoDataExchange(DataExchange& dx) { dx.Check(kKeepFilesId, keepFiles); }
