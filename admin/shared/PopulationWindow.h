// PopulationWindow: what a population shows and asks while it runs. The creation wizard is one;
// the setup program (which prints) and the test fixtures are others, so that all of them drive
// the same population.
#pragma once

#include <string>

#include "admin/shared/ListProcessing.h"
#include "platform/base/types.h"

class PopulationWindow : public virtual ProgressView {
 public:
  // The creation wizard's output states that population moves through.
  static constexpr int kPopulating = 2;
  static constexpr int kPopulated = 3;

  // Shows the state's texts.
  virtual void SetOutputState(int state) = 0;
  // The registrations a pass left (their EntryText in list order): true tries them again, false
  // gives up (the retry list's Retry and Cancel).
  virtual bool AskRetry(const FileList& remaining) = 0;
  // Tells the user something (a message box of that style).
  virtual void ShowMessage(const std::string& text, UINT style) = 0;
  // What happened to one item that did not register (the report's text); nothing by default.
  virtual void Note(const std::string& text) { (void)text; }
};
