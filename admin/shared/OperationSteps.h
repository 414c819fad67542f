// The item steps of the administration's operations (ListProcessing.h): how one entry of a copy or
// a removal is processed and what its failure means.
#pragma once

#include <string>

#include "admin/shared/OperationWindow.h"

// The first failure of a copying pass: the entry's text and the system's reason.
struct FirstFailure {
  std::string item;
  std::string reason;
  bool Empty() const { return item.empty(); }
};

// A copying step: CancelException when the window asks to cancel, then ProcessOne; a FileError
// is reported ("<doing> "<item>" failed with "<reason>"), kept in *failure when it is the first,
// and ends the pass.
ItemStep StopAtFirstFailure(OperationWindow& window, const char* doing, FirstFailure* failure);

// A removing step: ProcessOne; a file that cannot be deleted is reported ("Purging ...") and stays
// in the list for the retry list, and the pass goes on.
ItemStep SkipWhatCannotBeRemoved(OperationWindow& window);
