/*
 * Runs one pass over a FileList, from Begin through a step for each entry to End, and turns
 * failures into reports and a FALSE result. The caller's step normally goes through ProcessOne,
 * which shows the entry before processing it.
 */
#include "admin/shared/ListProcessing.h"

#include "Common/ReportMacros.h"
#include "admin/shared/AdminExceptions.h"

void ProcessOne(FileList& list, POSITION& position, ProgressView& view) {
  view.ShowItem(list, position, list.EntryText(list.GetAt(position)));
  view.StepProgress();
  list.ProcessAndAdvance(position);
}

BOOL ProcessList(FileList& list, ProgressView& view, const ItemStep& step,
                 std::string* currentItem) {
  std::string ownItem;
  std::string& item = currentItem ? *currentItem : ownItem;
  view.StartProgress(list.Count());
  // The pass's End comes on every road out, as the list expects.
  struct EndOfPass {
    FileList& list;
    std::string& item;
    bool ended = false;
    BOOL End() {
      // Set before the list's End runs, so that a throw from there does not make the destructor
      // call it again.
      ended = true;
      item.clear();
      return list.End();
    }
    ~EndOfPass() {
      if (ended) return;
      item.clear();
      // An exception leaving a destructor during unwinding would terminate the program.
      try {
        list.End();
      } catch (...) {
        // The failure that ends the pass is the one that is told.
      }
    }
  } endOfPass{list, item};
  try {
    list.Begin();
    POSITION position = list.GetHeadPosition();
    while (position) {
      item = list.EntryText(list.GetAt(position));
      // The step must move position on; the loop has no other way to advance.
      step(list, position);
    }
  } catch (const CancelException&) {
    REPORT_FAILURE("User pressed Cancel during \"%s\"", item.c_str());
    throw;
  } catch (const FileError& e) {
    REPORT_FAILURE("Processing \"%s\" failed with \"%s\"", item.c_str(), e.Describe().c_str());
    return FALSE;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
    e.ReportError();
    return FALSE;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught during population of the database.");
    return FALSE;
  }
  return endOfPass.End();
}
