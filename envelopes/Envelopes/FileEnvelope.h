// FileEnvelope: the handler that makes a stored object stand for a file or folder on disk. It
// keeps the path in the object's PropID_FilePath, read and written through the object's
// file-name handler (IFilename, type category "Filename"), which keeps the path-to-object index
// current. Aggregated into the object by the object with handlers; bound by SetObject, which reads
// the stored path at once; a new path is written on Commit.
#pragma once

#include <string>

#include "Common/COM/Face.h"
#include "envelopes/Envelopes/PelPersistence.h"
#include "envelopes/interfaces/Envelopes.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/NamingHandlers.h"
#include "store/interfaces/PelPersist.h"

class FileEnvelope final : public Aggregatable<IFileEnvelope, IPelPersist>, public PelPersistence {
 public:
  // outer: the controlling unknown of the object that aggregates the handler (NULL: none).
  explicit FileEnvelope(IUnknown* outer) : Aggregatable(outer) {}

  // IFileEnvelope
  HRESULT SetPath(const char* path) override;
  HRESULT GetPath(char** path) override;

  // IPelPersist
  HRESULT SetObject(IPropertySet* props, GUID objectID) override {
    return SetObjectResult(props, objectID);
  }
  HRESULT Commit() override { return CommitResult(); }
  HRESULT Revert() override { return RevertResult(); }

  // PelPersistence
  bool Load() override;
  bool Store() override;

 private:
  // The object's file-name handler; throws when it has none.
  Face<IFilename> FileNameHandler();

  std::string path_;
};
