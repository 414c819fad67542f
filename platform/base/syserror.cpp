/*
 * Keeps the calling thread's last error code, gives the text for a code and translates errno
 * values into system codes. The three parts do not call one another: translating an errno value
 * neither reads errno nor sets the last error, so a caller that wants it recorded passes the
 * result to SetLastError itself.
 */
#include "platform/base/syserror.h"

#include <cerrno>

namespace {

// Each thread starts at 0 and sees only its own code. Only SetLastError writes it, so an old code
// stays until the next call of that function.
thread_local DWORD lastError = 0;

struct MessageEntry {
  LONG code;
  const char* text;
};

// Texts as the system gives them, one line each.
constexpr MessageEntry kMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_OUTOFMEMORY, "Not enough storage is available to complete this operation."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_BADDB, "The configuration registry database is corrupt."},
    {ERROR_BADKEY, "The configuration registry key is invalid."},
    {ERROR_CANTOPEN, "The configuration registry key could not be opened."},
    {ERROR_CANTREAD, "The configuration registry key could not be read."},
    {ERROR_CANTWRITE, "The configuration registry key could not be written."},
    {ERROR_REGISTRY_RECOVERED,
     "One of the files in the registry database had to be recovered by use of a log or alternate "
     "copy. The recovery was successful."},
    {ERROR_REGISTRY_CORRUPT,
     "The structure of one of the files containing registry data is corrupt, or the system's "
     "memory image of the file is corrupt, or the file could not be recovered because the "
     "alternate copy or log was absent or corrupt."},
    {ERROR_REGISTRY_IO_FAILED,
     "An I/O operation initiated by the registry failed unrecoverably. The registry could not "
     "read in, or write out, or flush, one of the files that contain the system's image of the "
     "registry."},
    {ERROR_NOT_REGISTRY_FILE,
     "The system has attempted to load or restore a file into the registry, but the specified "
     "file is not in a registry file format."},
    {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {ERROR_NO_LOG_SPACE, "System could not allocate the required space in a registry log."},
    {ERROR_KEY_HAS_CHILDREN,
     "Cannot create a symbolic link in a registry key that already has subkeys or values."},
    {ERROR_CHILD_MUST_BE_VOLATILE, "Cannot create a stable subkey under a volatile parent key."},
    {ERROR_CANCELLED, "The operation was canceled by the user."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
};

}  // namespace

// Searches the table from the top and returns the first match. The table holds signed codes, hence
// the cast before comparing. Code 0 is an entry too and yields the success text, so an empty
// result means an unknown code, not the absence of an error.
std::string FormatSystemMessage(DWORD code) {
  for (const auto& m : kMessages)
    if (static_cast<DWORD>(m.code) == code) return m.text;
  return {};
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

// Takes the errno value as an argument, so the caller must save errno before any call that may
// change it. Several values share one code, so the translation cannot be reversed.
LONG ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    // A missing folder in the middle of a path also yields ENOENT, so the result can be
    // ERROR_FILE_NOT_FOUND where the parent is what is missing. ERROR_PATH_NOT_FOUND comes only
    // from ENOTDIR, when a part of the path is not a folder.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    // A read-only file system is reported like missing permission, so the code alone does not show
    // which of the three causes applied.
    case EROFS: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    // Gives 8, not ERROR_OUTOFMEMORY (14). Through HRESULT_FROM_WIN32 it becomes 0x80070008, which
    // is not E_OUTOFMEMORY.
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    // Gives 183; code that tests for ERROR_FILE_EXISTS (80) does not match it.
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    // An exhausted quota counts as a full disk, even when the disk itself has room left.
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EIO: return ERROR_WRITE_FAULT;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    // Any value not listed, such as EINTR or EAGAIN, ends here, so ERROR_INVALID_FUNCTION from
    // this function may only mean that there was no closer code.
    default: return ERROR_INVALID_FUNCTION;
  }
}
