// The setup program's population window: it prints what the creation wizard would show, one line
// each (the state's text, each library as it registers, what did not register), tries again
// after a pass that registered some of the libraries it was given, and gives up, printing the
// libraries left, after a pass that registered none.
#pragma once

#include <cstdio>
#include <string>

#include "admin/shared/PopulationWindow.h"

class PrintedPopulation : public PopulationWindow {
 public:
  void StartProgress(int count) override;
  void ShowItem(const FileList& list, POSITION position, const std::string& text) override;
  void StepProgress() override {}
  void SetOutputState(int state) override;
  bool AskRetry(const FileList& remaining) override;
  void ShowMessage(const std::string& text, UINT style) override;
  void Note(const std::string& text) override;

 private:
  int passStart_ = 0;  // the count the last pass started with
};
