// FileObjectFace: the face on a stored object that wraps a file or folder on disk through the
// file envelope. Objects are found by path in the index of file paths (its strings in the form
// PathText::UniversalPath gives, on both sides) and made in the stock category "File Envelope".
#pragma once

#include <string>
#include <string_view>

#include "Common/COM/FacePtr.h"
#include "client/ObjectFace.h"
#include "client/StringToGuidMapFace.h"
#include "envelopes/interfaces/Envelopes.h"

class FileObjectFace : public ObjectFace {
 public:
  // Binds to the object the index lists for the path, if any; makes nothing.
  explicit FileObjectFace(std::string_view path);
  // The object with that id, its envelope taken when it has one.
  explicit FileObjectFace(const GUID& id);

  // Binds the index once; whether it is bound.
  bool EnsureIndex();
  // Binds to the object of the path (the first the index lists), or with create makes a new one
  // for it. Whether the envelope is bound.
  bool BindToPath(std::string_view path, bool create);
  // Opens the object and takes its file envelope when none is held; whether one is held.
  bool BindToEnvelope();
  // Close, then a new object in "File Envelope" whose envelope gets the path; whether the
  // envelope is bound.
  bool CreateForPath(std::string_view path);
  // The envelope's SetPath, when one is held.
  void SetPath(std::string_view path);
  // The envelope's path; empty without an envelope.
  std::string GetPath();
  // ObjectFace::Close and the envelope's release.
  void Close() override;

  StringToGuidMapFace index;
  Interface<IFileEnvelope> envelope;
};

// The face of the file's object: the object the index lists for the path, or (for a path that is
// not empty) a new one that gets the path and is committed. Two processes that ask for the same
// path at once get the same object.
FacePtr<FileObjectFace> MakeFileObjectFace(std::string_view path);
// MakeFileObjectFace for a caller that holds the find-or-create lock ("objects") already, as the
// server does while it makes a client's batch (client/ObjectMaking.h).
FacePtr<FileObjectFace> FindOrMakeFileObjectFace(std::string_view path);
