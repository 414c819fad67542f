/*
 * Copies a folder tree entry by entry and afterwards proves the copy against its source. AddTree
 * lists the source first, AddFile descending into each folder; processing then makes every listed
 * path below the destination. A ReadBackList built from the same list shares its entries and
 * compares the files once the copy was flushed. The flush has to come in between: cached pages not
 * yet written cannot be dropped, and the comparison would then read memory instead of the medium.
 */
#include "admin/shared/CopyList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "Common/files/DOSPathString.h"
#include "Common/files/Directory.h"
#include "Common/files/FileCopy.h"
#include "admin/shared/BackupProps.h"
#include "admin/shared/Descriptor.h"
#include "platform/base/syserror.h"

namespace {

// A folder's entry is marked so that processing makes a folder.
class CopyEntry final : public FileEntry {
 public:
  // AddFile settles the kind from lstat while listing; processing goes by this flag and does not
  // look at the source's kind again.
  CopyEntry(std::string relativePath, bool folder)
      : FileEntry(std::move(relativePath)), folder(folder) {}
  bool folder;
};

// AddFile cuts relative paths by the root's length, so a trailing slash must not be counted:
// "/db/" becomes "/db", while a lone "/" stays.
std::string Trimmed(const std::string& path) {
  std::string full = Directory::Resolve(path);
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  return full;
}

// Reads until the buffer is full or the file ends; the bytes read, -1 (errno) on failure.
ssize_t ReadFull(int fd, char* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, into + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Files up to this size are copied through a buffer: for them that is quicker than the kernel's
// copy.
constexpr off_t kSmallFile = 256 << 10;

// Copies in the kernel where it can, else through a buffer. The bytes copied, -1 (errno) on
// failure.
int64_t CopyContent(int in, int out) {
  int64_t copied = 0;
  for (;;) {
    // Null offsets make the kernel use and advance both descriptors' own positions, so each round
    // goes on where the last one ended, up to 1 GiB at a time, until 0 marks the end of the
    // source.
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, size_t{1} << 30, 0);
    if (n > 0) {
      copied += n;
      continue;
    }
    if (n == 0) return copied;
    if (errno == EINTR) continue;
    // Falling back is possible only while nothing was copied: the result of CopyBytes is returned
    // by itself, so bytes the kernel had copied before would be missing from the count and fail
    // the size check in CopyOneFile.
    if (copied == 0 &&
        (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
      return CopyBytes(in, out);
    return -1;
  }
}

// Opens a copy to be read back from the medium: its cached pages (clean after the flush) dropped,
// and the medium asked for them. -1 (errno) when it cannot be opened.
int OpenFromMedium(const std::string& copy) {
  const int fd = open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fd;
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
  return fd;
}

// Compares the copy, open as copyFd (taken over), with its source.
void CompareFiles(const std::string& source, int copyFd) {
  Descriptor b(copyFd);
  Descriptor a(open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (a.get() < 0 || b.get() < 0) throw FileError();
  struct stat sa {
  }, sb{};
  if (fstat(a.get(), &sa) != 0 || fstat(b.get(), &sb) != 0) throw FileError();
  // Unequal sizes settle the matter before any content is read.
  if (!S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
    throw FileError(static_cast<DWORD>(ERROR_INVALID_DATA));
  // Kept for each thread, so that comparing many small files does not allocate two 64 KiB buffers
  // every time.
  static thread_local std::vector<char> bufferA(size_t{1} << 16), bufferB(size_t{1} << 16);
  for (;;) {
    const ssize_t n = ReadFull(a.get(), bufferA.data(), bufferA.size());
    const ssize_t m = ReadFull(b.get(), bufferB.data(), bufferB.size());
    if (n < 0 || m < 0) throw FileError();
    // Comparing the counts relies on ReadFull: a plain read may return fewer bytes than asked for
    // in one file only, which would pass for a difference.
    if (n != m || std::memcmp(bufferA.data(), bufferB.data(), static_cast<size_t>(n)) != 0)
      throw FileError(static_cast<DWORD>(ERROR_INVALID_DATA));
    if (n == 0) return;
  }
}

}  // namespace

void CopyOneFile(const std::string& from, const std::string& to) {
  Descriptor in(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (in.get() < 0) throw FileCopyError();
  struct stat st {};
  // Asked of the open descriptor, so the kind and size belong to the very file that is read, even
  // if the path is given to another meanwhile.
  if (fstat(in.get(), &st) != 0) throw FileCopyError();
  if (!S_ISREG(st.st_mode)) throw FileCopyError(static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  Descriptor out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.get() < 0) throw FileCopyError();
  // The limit is inclusive: a file of 262144 bytes goes through the buffer, one of 262145 through
  // CopyContent.
  const int64_t copied =
      st.st_size <= kSmallFile ? CopyBytes(in.get(), out.get()) : CopyContent(in.get(), out.get());
  if (copied < 0) throw FileCopyError();
  // A file that changed size while it was copied is no copy of it.
  if (copied != st.st_size) throw FileCopyError(static_cast<DWORD>(ERROR_READ_FAULT));
  // Some file systems report a failed write only on closing, so the copy counts as made only after
  // this succeeds.
  if (!out.Close()) throw FileCopyError();
}

CopyList::CopyList(const std::string& sourceRoot, const std::string& destinationRoot)
    : source_(Trimmed(sourceRoot)), destination_(Trimmed(destinationRoot)) {}

void CopyList::AddTree() {
  // Forgets the failure of an earlier listing, which would otherwise be thrown again after a good
  // one.
  listingFailure_.reset();
  AddFolder(source_);
  if (listingFailure_) throw *listingFailure_;
}

std::vector<std::string> CopyList::RelativePaths() const {
  std::vector<std::string> paths;
  paths.reserve(static_cast<size_t>(Count()));
  for (POSITION at = GetHeadPosition(); at;) paths.push_back(GetNext(at).path);
  return paths;
}

void CopyList::AddFile(const std::string& path) {
  try {
    // With the root "/db" (3 characters) the path "/db/a/b" is cut at 4 and leaves "a/b".
    const std::string relative =
        path.size() > source_.size() + 1 ? path.substr(source_.size() + 1) : path;
    // Asked before the path is looked at, so a folder left out is not descended into, and a link
    // left out is no failure.
    if (LeavesOut(relative)) return;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) throw FileError();
    if (S_ISDIR(st.st_mode)) {
      Append(Ptr<FileEntry>(new CopyEntry(relative, true)));
      AddFolder(path);
    } else if (S_ISREG(st.st_mode)) {
      Append(Ptr<FileEntry>(new CopyEntry(relative, false)));
    } else {
      throw FileError(static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    }
  } catch (const DirectoryError& e) {
    // The first failure stays: an error that passes outward through the call for an enclosing
    // folder does not replace the more exact inner path.
    if (!listingFailure_) listingFailure_ = e;
    throw;
  } catch (const FileError& e) {
    if (!listingFailure_) listingFailure_ = DirectoryError(path, e.Code());
    throw;
  }
}

void CopyList::Begin() { DOSPathString(destination_).EnsureExists(); }

void CopyList::ProcessEntry(FileEntry& entry) {
  const std::string from = source_ + "/" + entry.path;
  const std::string to = destination_ + "/" + entry.path;
  // The cast holds because AddFile appends nothing but CopyEntry objects; a subclass appending
  // another kind would break it here and in ReadBackList.
  if (static_cast<CopyEntry&>(entry).folder) {
    // Makes one level only, so the parent's entry must have been processed before; a folder
    // already there is a failure too.
    if (mkdir(to.c_str(), 0700) != 0) throw FileCopyError();
    return;
  }
  CopyOneFile(from, to);
}

ReadBackList::ReadBackList(const CopyList& copies)
    : source_(copies.SourceRoot()), destination_(copies.DestinationRoot()) {
  for (POSITION at = copies.GetHeadPosition(); at;) {
    FileEntry& entry = copies.GetNext(at);
    // The entries are the copy list's own objects, so an entry's address can serve as the key to
    // its place in the order.
    index_[&entry] = order_.size();
    order_.push_back(&entry);
    Append(Ptr<FileEntry>(&entry));
  }
}

ReadBackList::~ReadBackList() {
  // Closes what was opened ahead but never compared, as when processing stops early.
  for (const auto& [index, fd] : opened_) close(fd);
}

void ReadBackList::ReadAhead(size_t from) {
  // The mark only moves forward. Entry 0 opens the copies of 0 to 63, entry 1 then adds just 64;
  // an entry processed a second time opens nothing here.
  readAheadTo_ = std::max(readAheadTo_, from);
  const size_t end = std::min(order_.size(), from + kReadAhead);
  for (; readAheadTo_ < end; ++readAheadTo_) {
    const FileEntry& entry = *order_[readAheadTo_];
    if (static_cast<const CopyEntry&>(entry).folder) continue;
    const int fd = OpenFromMedium(destination_ + "/" + entry.path);
    // A copy that cannot be opened is passed over without an error; ProcessEntry tries it again at
    // its turn, and the failure then belongs to the right entry.
    if (fd >= 0) opened_[readAheadTo_] = fd;
  }
}

void ReadBackList::ProcessEntry(FileEntry& entry) {
  const std::string copy = destination_ + "/" + entry.path;
  if (static_cast<CopyEntry&>(entry).folder) {
    struct stat st {};
    if (lstat(copy.c_str(), &st) != 0) throw FileError();
    if (!S_ISDIR(st.st_mode)) throw FileError(static_cast<DWORD>(ERROR_INVALID_DATA));
    return;
  }
  const size_t index = index_.at(&entry);
  ReadAhead(index);
  int fd = -1;
  if (auto opened = opened_.find(index); opened != opened_.end()) {
    fd = opened->second;
    // Taken out of the map before comparing, because CompareFiles takes the descriptor over and
    // the destructor would otherwise close it a second time.
    opened_.erase(opened);
  } else {
    fd = OpenFromMedium(copy);
  }
  CompareFiles(source_ + "/" + entry.path, fd);
}

// Compares the whole relative path, so a file of that name deeper down, such as
// "sub/BackupProps.xml", is still copied.
bool RestoreList::LeavesOut(const std::string& relativePath) const {
  return relativePath == kBackupPropsFile || relativePath == kRegistryPartFile;
}
