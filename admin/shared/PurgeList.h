// PurgeList: the files below a folder, each an entry holding its full path, processed by deleting
// it; the end of a pass removes the emptied folders and the folder itself. Links are deleted as
// links, never followed.
#pragma once

#include <string>

#include "admin/shared/FileList.h"

class PurgeList final : public FileList {
 public:
  // The folder the list was first filled from; empty before.
  const std::string& Root() const { return root_; }

  // Remembers the current folder as the root when none is set yet, then AddFiles("*.*").
  void AddPatterns() override;
  // A folder is walked (no entry of its own); anything else becomes an entry.
  void AddFile(const std::string& path) override;
  // Deletes the file; FileDelError when the system refuses.
  void ProcessEntry(FileEntry& entry) override;
  // Removes what is left of the root's folders (DeleteTree); a failure there is reported and the
  // pass ends as it would have.
  BOOL End() override;

 protected:
  bool InodeOrder() const override { return true; }

 private:
  std::string root_;
};
