// DiscardConfirmDialog: asks before a web clipping is discarded (the object then refers to its
// original source again), with the choice to keep the clipping's local files. Modal; "Yes" ends
// it with IDOK, "No" (the default button, so Enter erases nothing) with IDCANCEL.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/images.h"

class DiscardConfirmDialog : public Dialog {
 public:
  static constexpr int kHtmlId = 208;
  static constexpr int kKeepFilesId = 209;
  static constexpr int kIconId = 2005;

  DiscardConfirmDialog();
  ~DiscardConfirmDialog() override;

  // Whether "Do not erase associated files" is ticked.
  int keepFiles = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;

 private:
  HICON icon_ = nullptr;
};
