// Framework exceptions that handlers tell apart by their class. All but NoDatabaseInFolderError
// are field-less and carry the framework's default texts (none).
#pragma once

#include <string>
#include <utility>

#include "platform/base/exception.h"

// Opening a session with the server failed.
class CuratorFaceException : public CException {};
class NoStoreStewardError : public CuratorFaceException {};         // no administration component
class DBCreateFailedError : public CuratorFaceException {};         // creating the database failed
class DBCreateCancelledException : public CuratorFaceException {};  // the user cancelled creation
class NoCuratorError : public CuratorFaceException {};              // no server object

// What the user is told of a recorded folder that holds no database: the message naming it.
inline std::string NoDatabaseInFolderText(const std::string& folder) {
  return "The folder \"" + folder +
         "\" that your database record names holds no category database (none of the "
         "database's files are in it);  nothing in it was opened or changed.";
}

// The record names a folder that holds no database (PrimaryDBFolderWithoutDatabase): it was
// neither opened nor written. Its message is NoDatabaseInFolderText.
class NoDatabaseInFolderError : public CuratorFaceException {
 public:
  explicit NoDatabaseInFolderError(std::string folder) : folder_(std::move(folder)) {}
  const std::string& Folder() const { return folder_; }
  std::string Text() const { return NoDatabaseInFolderText(folder_); }
  BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const override {
    if (helpContext) *helpContext = 0;
    return CopyText(Text().c_str(), buffer, maxChars);
  }

 private:
  std::string folder_;
};

// An object face used before it was bound to an object.
class NotAttachedException : public CException {};

// Stops an import under way.
class StopImportingException : public CException {};

// Path handling.
class PathException : public CException {};
class PathError : public PathException {};
class NoRelativePathError : public PathError {};    // no relative path leads from one to the other
class PathManipulationError : public PathError {};  // a path that cannot be built or resolved
