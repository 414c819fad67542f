// OperationWindow: what a backup, restoration, purge or destruction shows and asks while it runs.
// The wizards are such windows; the test helpers that run the operations without windows are
// others.
#pragma once

#include <string>

#include "admin/shared/ListProcessing.h"
#include "platform/base/types.h"

class OperationWindow : public virtual ProgressView {
 public:
  // Shows the wizard's texts for the state (the operation's own numbers).
  virtual void SetOutputState(int state) = 0;
  // The entries a pass left (their EntryText in list order) under the message: true tries them
  // again, false gives up (the retry list's Retry and Cancel).
  virtual bool AskRetry(const std::string& message, const FileList& remaining) = 0;
  // Tells the user something (a message box of that style).
  virtual void ShowMessage(const std::string& text, UINT style) = 0;
  // Whether the user asked to cancel while the work runs; never, by default.
  virtual bool CancelRequested() { return false; }
};
