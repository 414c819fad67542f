/*
 * Builds the closures that a list pass runs for an entry. Both wrap ProcessOne and differ in what
 * a FileError does to the pass: one rethrows it, the other reports it and returns normally.
 */
#include "admin/shared/OperationSteps.h"

#include "Common/ReportMacros.h"
#include "admin/shared/AdminExceptions.h"

ItemStep StopAtFirstFailure(OperationWindow& window, const char* doing, FirstFailure* failure) {
  // The window and *failure are not copied, so both must outlive the returned step.
  return [&window, doing, failure](FileList& list, POSITION& position) {
    if (window.CancelRequested()) throw CancelException();
    // Taken before ProcessOne, which gets list and position by reference and may change both.
    const std::string item = list.EntryText(list.GetAt(position));
    try {
      ProcessOne(list, position, window);
    } catch (const FileError& e) {
      REPORT_FAILURE("%s \"%s\" failed with \"%s\"", doing, item.c_str(), e.Describe().c_str());
      if (failure->Empty()) *failure = {item, e.Describe()};
      throw;
    }
  };
}

ItemStep SkipWhatCannotBeRemoved(OperationWindow& window) {
  return [&window](FileList& list, POSITION& position) {
    const std::string item = list.EntryText(list.GetAt(position));
    try {
      ProcessOne(list, position, window);
    } catch (const FileError& e) {
      REPORT_FAILURE("Purging \"%s\" failed with \"%s\"", item.c_str(), e.Describe().c_str());
    }
  };
}
