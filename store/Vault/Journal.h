// Journal: the commit points of the store. Each commit point is one transaction appended to the
// file "store.journal" in the database folder and flushed with one flush before any object file is
// touched; the object files are written after it. A transaction holds, for every object it
// changes, either the byte ranges that changed in its file (and the file's new length) or the
// deletion of the file, and ends with a commit record carrying a checksum: a transaction cut short
// by a crash is recognised and ignored. Format: docs/formats/store-journal.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

// Bytes of an object file that a change writes, starting at offset.
struct JournalRun {
  uint32_t offset = 0;
  std::string_view bytes;
};

// One object's change in a transaction: its file written (set to `length` bytes, then the runs
// written) or deleted.
struct JournalChange {
  GUID object{};
  bool remove = false;
  uint32_t length = 0;
  std::vector<JournalRun> runs;
};

// The runs of `image` that differ from `before` (the file's bytes as last written; NULL when they
// are not known, which makes the whole image one run), in sectors of 512 bytes, neighbours joined.
std::vector<JournalRun> ChangedRuns(std::string_view image, const std::string* before);

class Journal {
 public:
  static constexpr char kFileName[] = "store.journal";

  explicit Journal(std::string path) : path_(std::move(path)) {}
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  const std::string& Path() const { return path_; }
  // Bytes of transactions since the journal was last emptied.
  uint64_t Size() const { return end_; }

  // The complete transactions in a journal's bytes, in order; parsing stops at the first one that
  // is cut short, damaged, or not the successor of the one before. The changes point into bytes.
  static std::vector<std::vector<JournalChange>> Parse(std::string_view bytes);

  // Appends one transaction and flushes it to disk: once this answers S_OK the changes survive a
  // crash. On failure the transaction does not count (a later one takes its place) and *why tells
  // the system's reason.
  HRESULT Append(const std::vector<JournalChange>& changes, std::string* why);
  // Empties the file (flushed), after every transaction in it has reached the object files.
  HRESULT Reset(std::string* why);

 private:
  HRESULT OpenFile(std::string* why);
  std::string Serialize(const std::vector<JournalChange>& changes) const;

  std::string path_;
  int fd_ = -1;
  uint64_t end_ = 0;
  uint64_t salt_ = 0;  // names the journal's current run of transactions; new at each reset
  uint64_t sequence_ = 1;
};
