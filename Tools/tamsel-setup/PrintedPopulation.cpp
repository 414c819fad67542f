/*
 * Reports a population run on the console, progress on stdout and problems on stderr, and decides
 * without asking anyone whether to try another pass; StartProgress must supply each pass's count
 * before AskRetry compares against it.
 */
#include "Tools/tamsel-setup/PrintedPopulation.h"

#include "admin/shared/AdminStrings.h"

void PrintedPopulation::StartProgress(int count) { passStart_ = count; }

void PrintedPopulation::ShowItem(const FileList&, POSITION, const std::string& text) {
  std::printf("  %s\n", text.c_str());
}

void PrintedPopulation::SetOutputState(int state) {
  if (state == kPopulating) std::printf("The database is being initialized...\n");
  if (state == kPopulated) std::printf("The database has been initialized.\n");
}

bool PrintedPopulation::AskRetry(const FileList& remaining) {
  // With 5 at the start and 3 left it retries; if that pass starts with 3 and leaves 3, it gives
  // up, so passes without gain do not repeat.
  if (remaining.Count() < passStart_) {
    std::printf("Trying again the %d libraries that did not register yet.\n", remaining.Count());
    return true;
  }
  std::fprintf(stderr, "tamsel-setup: %s\n", kStrRegistrationFailed);
  for (POSITION p = remaining.GetHeadPosition(); p;) {
    const FileEntry& entry = remaining.GetNext(p);
    std::fprintf(stderr, "  %s\n", remaining.EntryText(entry).c_str());
  }
  return false;
}

void PrintedPopulation::ShowMessage(const std::string& text, UINT) {
  std::fprintf(stderr, "tamsel-setup: %s\n", text.c_str());
}

void PrintedPopulation::Note(const std::string& text) {
  std::fprintf(stderr, "tamsel-setup: %s\n", text.c_str());
}
