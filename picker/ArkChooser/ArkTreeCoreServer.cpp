// The tree's commands when the server is gone: a server found gone (killed, crashed, stopped) is
// reconnected with a session of the tree's own, the tree attached to its events again and built
// anew, and the user's command repeated once; when the server cannot be reached the user is told.
#include "Common/ReportMacros.h"
#include "picker/ArkChooser/ArkTreeCore.h"
#include "picker/ArkChooser/PickerIds.h"
#include "platform/base/messagebox.h"

bool ArkTreeCore::Reconnect() {
  REPORT_FAILURE("The category database server was found gone; connecting again.");
  // The import's faces on the old server go; its sinks went with it.
  import_.reset();
  bool answers = false;
  try {
    answers = source_->Reconnect();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught connecting to the server again.");
  }
  DetachSinks();
  if (!answers) {
    // The tree says that it does not follow the server, and tries again with its timer.
    listener_->LiveChanged(false);
    if (timers_) timers_->Arm(kTimerReconnect, kReconnectMs);
    return false;
  }
  AttachSinks();
  // Built again once the command is done: what the server lost since its last commit point goes.
  if (timers_) timers_->Arm(kTimerRebuildAfterReconnect, 0);
  // The host hears that the tree's root is as good as new.
  FireItemUpdated(ItemIdRecord{items_.Root().info.id, kKindCategory});
  return true;
}

bool ArkTreeCore::FollowServer() {
  if (live_ && source_->ServerAnswers()) return true;
  return Reconnect();
}

bool ArkTreeCore::EnsureServer() {
  if ((live_ && source_->ServerAnswers()) || Reconnect()) return true;
  TellServerUnreachable();
  return false;
}

ArkTreeCore::ServerOutcome ArkTreeCore::WithServer(const std::function<bool()>& command) {
  bool reconnected = false;
  // A tree that lost the server's events (its last connection failed) connects anew first.
  if (!live_ || !source_->ServerAnswers()) {
    reconnected = true;
    if (!Reconnect()) {
      TellServerUnreachable();
      return ServerOutcome::kUnreachable;
    }
  }
  for (;;) {
    if (command()) return ServerOutcome::kDone;
    if (source_->ServerAnswers()) return ServerOutcome::kFailed;
    if (reconnected || !Reconnect()) break;
    reconnected = true;
  }
  TellServerUnreachable();
  return ServerOutcome::kUnreachable;
}

void ArkTreeCore::TellServerUnreachable() {
  // Told after the command's own work (a drop, a menu) is over, never inside it.
  if (timers_)
    timers_->Arm(kTimerServerUnreachable, 0);
  else
    ShowServerUnreachable();
}

void ArkTreeCore::ShowServerUnreachable() {
  MessageBox(owner_, kServerUnreachableText, kServerUnreachableCaption, MB_OK | MB_ICONEXCLAMATION);
}
