// The exceptions of the administration's work: loading and calling component libraries, and the
// user's cancelling. Thrown by value, caught by reference.
#pragma once

#include <string>

#include "Common/files/FileErrors.h"
#include "platform/base/hresult.h"
#include "platform/base/syserror.h"

// A component library that cannot be loaded: the code is the thread's last error when the error
// is made (ERROR_ACCESS_DENIED for a library that is no installed component).
class LibLoadError : public FileError {
 public:
  LibLoadError() : FileError(GetLastError()) {}
};
// A library without the entry point asked for.
class LibEntryError : public FileError {
 public:
  LibEntryError() : FileError(static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) {}
};
// PellinRegister answered a failure; the code is its answer.
class LibRegError : public FileError {
 public:
  explicit LibRegError(LONG result) : FileError(static_cast<DWORD>(result)) {}
  // The system's text for the answer, else "PellinRegister returned 0x%08lx".
  std::string Describe() const override;
};
// PellinRegister asked to be called again later.
class TryAgainException : public CException {};
// The user cancelled a wizard before its work started.
class CancelException : public CException {};
// The user cancelled a retry list or a folder browser.
class CancelledException : public CException {};
// The database record could not be written (the record's writer has told the user).
class RecordWriteError : public CException {};
// An administration operation failed, and the user was told why; nothing it changed remains.
class OperationFailed : public CException {};
// An operation refused what the user chose before its work began (the user was told why): the
// wizard may let the user choose again.
class OperationRefused : public OperationFailed {};
// What a population put into the database was not stored: the server it worked with ended before
// the commit point that stores it all, or that commit point failed; the code is the failure. The
// flag of an unfinished population stays.
class PopulationNotStoredError : public CException {
 public:
  explicit PopulationNotStoredError(HRESULT code) : code_(code) {}
  HRESULT Code() const { return code_; }
  // "The database server did not store the population of the database (0x%08lx);  it stays
  // marked as not completely populated."
  std::string Text() const;
  BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const override {
    if (helpContext) *helpContext = 0;
    return CopyText(Text().c_str(), buffer, maxChars);
  }

 private:
  HRESULT code_;
};
