// A folder of the user's that a database record may come to name: the user's notes and a text the
// user named as the store's journal. No program may take it for a database, write into it or
// change its mode.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/base/files.h"

namespace tamsel::testing {

inline constexpr char kUsersNotesText[] = "mine";
inline constexpr char kUsersJournalText[] = "Monday: bought bread\n";

// Makes the folder, mode 755, holding "notes.txt" and "store.journal"; false when it cannot.
inline bool MakeFolderOfTheUsers(const std::string& folder) {
  if (!CreateDirectories(folder) || chmod(folder.c_str(), 0755) != 0) return false;
  return WriteFileAtomically(folder + "/notes.txt", kUsersNotesText) &&
         WriteFileAtomically(folder + "/store.journal", kUsersJournalText);
}

// Whether the folder holds just what MakeFolderOfTheUsers put there, as it was, mode 755.
inline bool FolderOfTheUsersIsUntouched(const std::string& folder) {
  namespace fs = std::filesystem;
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (void)entry;
    ++entries;
  }
  return entries == 2 && ReadWholeFile(folder + "/notes.txt") == kUsersNotesText &&
         ReadWholeFile(folder + "/store.journal") == kUsersJournalText &&
         fs::status(folder).permissions() == fs::perms(0755);
}

}  // namespace tamsel::testing
