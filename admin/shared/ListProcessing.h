// One processing pass over a FileList, as every administration wizard runs it: a progress bar
// over the entries, each entry shown and processed in turn, the window kept alive between them.
// The wizards' windows (and the setup program, and test fixtures) show the pass through
// ProgressView; what one item's failures mean is the caller's ItemStep.
#pragma once

#include <functional>
#include <string>

#include "admin/shared/FileList.h"

class ProgressView {
 public:
  virtual ~ProgressView() = default;
  // A pass begins: the bar's range is 0..count, its position 0; the window repaints.
  virtual void StartProgress(int count) = 0;
  // The entry at position is about to be processed (`text` is the list's EntryText for it).
  virtual void ShowItem(const FileList& list, POSITION position, const std::string& text) = 0;
  // One step of the bar, then the window repaints and the thread's waiting messages are handled.
  virtual void StepProgress() = 0;
};

// The common body of every item step: ShowItem, StepProgress, then the list's
// ProcessAndAdvance (which moves position on and throws what processing the entry threw).
void ProcessOne(FileList& list, POSITION& position, ProgressView& view);

// What a wizard does with one item: ProcessOne, catching the failures it tolerates.
using ItemStep = std::function<void(FileList& list, POSITION& position)>;

// One pass: the bar started over the list's count, the list's Begin, each entry from the head
// through `step` (*currentItem, when given, holds its EntryText meanwhile), then the list's End,
// whose answer is returned. A failure that leaves `step` ends the pass early and leaves the
// remaining entries: a FileError is reported ("Processing "<item>" failed with "<text>"") and
// gives FALSE; a CancelException is reported ("User pressed Cancel during "<item>"") and thrown
// on; any other framework exception is reported, shown in its error box, and gives FALSE;
// anything else is reported and gives FALSE.
BOOL ProcessList(FileList& list, ProgressView& view, const ItemStep& step,
                 std::string* currentItem = nullptr);
