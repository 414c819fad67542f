/*
 * Shows a message with a list of files in a modal dialog and turns the user's answer into a yes or
 * no: Retry gives true, and whatever else ends the dialog gives false.
 */
#include "admin/ui/FileProblemDlg.h"

#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"

namespace {

const DialogTemplate kFileProblem = {
    "Warning: unable to complete operation",
    186,
    127,
    {{DialogItem::Static, FileProblemDlg::kMessageId, "", 7, 7, 172, 40},
     {DialogItem::ListBox, FileProblemDlg::kListId, "", 7, 50, 172, 50},
     {DialogItem::DefPushButton, FileProblemDlg::kRetryId, "Retry", 72, 106, 50, 14},
     {DialogItem::PushButton, IDCANCEL, "Cancel", 129, 106, 50, 14}}};

}  // namespace

FileProblemDlg::FileProblemDlg(std::string message, const FileList& list)
    : Dialog(&kFileProblem), message_(std::move(message)), list_(list) {}

bool FileProblemDlg::AskRetry(HWND owner) { return DoModal(owner) == kRetryId; }

BOOL FileProblemDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  SetDlgItemText(Handle(), kMessageId, message_.c_str());
  // GetNext returns the entry at the position and moves the position on, to null after the last
  // one. An empty list starts with null, so the box stays empty.
  for (POSITION at = list_.GetHeadPosition(); at;) {
    const std::string text = list_.EntryText(list_.GetNext(at));
    SendDlgItemMessage(Handle(), kListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  return TRUE;
}

BOOL FileProblemDlg::OnCmdMsg(UINT id, int code) {
  // Ends with the very id that AskRetry compares against; Cancel is left to Dialog.
  if (id == static_cast<UINT>(kRetryId) && code == BN_CLICKED) {
    EndDialog(kRetryId);
    return TRUE;
  }
  return Dialog::OnCmdMsg(id, code);
}
