// FileProblemDlg: the retry list of the administration's wizards ("Warning: unable to complete
// operation"): a message above the entries a pass could not process, with Retry and Cancel.
#pragma once

#include <string>

#include "admin/shared/FileList.h"
#include "platform/ui/dialog.h"

class FileProblemDlg final : public Dialog {
 public:
  static constexpr int kMessageId = 6001;
  static constexpr int kListId = 6000;
  static constexpr int kRetryId = 3;

  // The message, and the list whose entries are shown (their EntryText, in list order).
  FileProblemDlg(std::string message, const FileList& list);

  // Shows the dialog modally above owner: true for Retry, false for Cancel (and Escape).
  bool AskRetry(HWND owner);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  std::string message_;
  const FileList& list_;
};
