// The file and folder errors of the file-system helpers. Each carries the system error code of the
// failed call (taken from errno when the object is made, unless one is given); the folder errors
// also carry the folder's path. Thrown by value, caught by reference (const FileError&, or
// const CException&).
#pragma once

#include <string>

#include "platform/base/exception.h"
#include "platform/base/types.h"

class FileError : public CException {
 public:
  // The code from errno.
  FileError();
  explicit FileError(DWORD code) : code_(code) {}

  // The system's text for the code, with line feeds, carriage returns and tabs made blanks.
  virtual std::string Describe() const;
  // Describe(), cut to the buffer; TRUE.
  BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

  DWORD Code() const { return code_; }

 private:
  DWORD code_;
};

// A failure about one folder: "\"<path>\": <system text>".
class DirectoryError : public FileError {
 public:
  explicit DirectoryError(std::string path) : path_(std::move(path)) {}
  DirectoryError(std::string path, DWORD code) : FileError(code), path_(std::move(path)) {}

  std::string Describe() const override;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A folder that is not there (or is no folder) where one must be.
class DirectoryMissingError : public DirectoryError {
  using DirectoryError::DirectoryError;
};
class DirectoryCreateError : public DirectoryError {
  using DirectoryError::DirectoryError;
};
class DirectoryRemoveError : public DirectoryError {
  using DirectoryError::DirectoryError;
};
// A folder copy that failed or was refused; the path is the source folder's.
class DirectoryCopyError : public DirectoryError {
  using DirectoryError::DirectoryError;
};

// Failures about one file; the text is the system's for the code.
class FileCreationError : public FileError {
  using FileError::FileError;
};
class FileCopyError : public FileError {
  using FileError::FileError;
};
class FileDelError : public FileError {
  using FileError::FileError;
};
