// The repair dialog (template 7003): opened only when no program holds a session on the database
// server, which it then stops, so that the repair works against a server started afresh; with
// "Go ahead" it rebuilds the category cache, drops the file-path and URI index entries whose
// objects are gone and writes every reachable object's name into "Named Objects" once, and has the
// server store it all before the status says it finished (or that it was not stored). Afterwards
// only "Done" is left.
#pragma once

#include <string>

#include "Tools/shared/CategoryWalk.h"
#include "Tools/shared/DatabaseRepair.h"
#include "platform/ui/dialog.h"

class RepairDlg : public Dialog {
 public:
  RepairDlg();

  // The repair (the "Go ahead" button).
  void Repair();
  // What the last repair did.
  const RepairOutcome& Outcome() const { return outcome_; }
  const CategoryWalk& Visited() const { return walk_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  void Finish();

  std::string status_ = "Press \"Go ahead\" to start the repair process.";
  CategoryWalk walk_;
  RepairOutcome outcome_;
  bool repaired_ = false;  // the repair ran (and outcome_ says how)
  bool finished_ = false;
};
