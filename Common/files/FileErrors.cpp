/*
 * Turns stored system codes into one-line messages, with folder errors putting the quoted path in
 * front.
 */
#include "Common/files/FileErrors.h"

#include <cerrno>

#include "platform/base/syserror.h"

// Reads errno at construction, so no call that may change it can come between the failure and
// this.
FileError::FileError() : code_(static_cast<DWORD>(ErrorFromErrno(errno))) {}

std::string FileError::Describe() const {
  std::string text = FormatSystemMessage(code_);
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return text;
}

BOOL FileError::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  return CopyText(Describe().c_str(), buffer, maxChars);
}

std::string DirectoryError::Describe() const {
  return "\"" + path_ + "\": " + FileError::Describe();
}
