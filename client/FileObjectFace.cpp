/*
 * Ties a stored object to a file path. The path index turns a path into an object id, SetID puts
 * that id on the face, and BindToEnvelope takes the object's IFileEnvelope, through which the path
 * is set and read. Where the index has no entry, a creating caller gets a new object instead.
 * MakeFileObjectFace holds the lock around both lookup and creation.
 */
#include "client/FileObjectFace.h"

#include "Common/COM/CoTaskString.h"
#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "client/FindOrCreateLock.h"
#include "store/interfaces/CoreKinds.h"

FileObjectFace::FileObjectFace(std::string_view path) { BindToPath(path, false); }

FileObjectFace::FileObjectFace(const GUID& id) : ObjectFace(id) { BindToEnvelope(); }

bool FileObjectFace::EnsureIndex() {
  if (!index.IsBound()) index.Attach(guid(ArkID_UNCToObjMap));
  return index.IsBound();
}

// An empty path skips the lookup, so with create it still makes an object. With no match and no
// create, an envelope held from before stays and decides the answer.
bool FileObjectFace::BindToPath(std::string_view path, bool create) {
  if (!EnsureIndex()) return false;
  GUID object = GUID_NULL;
  if (!path.empty()) {
    ObjectEnumFace ids = index.ListIDs(PathText::UniversalPath(path).c_str());
    if (!ids.IsEmpty() && ids->HasMore() == S_OK) object = ids.GetNext();
  }
  if (object != GUID_NULL) {
    SetID(object);
    return BindToEnvelope();
  }
  if (create) return CreateForPath(path);
  return !envelope.IsEmpty();
}

bool FileObjectFace::BindToEnvelope() { return BindInterface(envelope); }

bool FileObjectFace::CreateForPath(std::string_view path) {
  // Lets go of the old object's envelope, which BindToEnvelope would otherwise keep.
  Close();
  if (CreateNew(ArkID_FileEnvelope).IsEmpty()) return false;
  TakeHandlerOf(ArkID_FileEnvelope, IID_OF(IFileEnvelope));
  if (BindToEnvelope()) SetPath(path);
  return !envelope.IsEmpty();
}

void FileObjectFace::SetPath(std::string_view path) {
  if (envelope.IsEmpty()) return;
  HRESULT hr = envelope.p->SetPath(std::string(path).c_str());
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

std::string FileObjectFace::GetPath() {
  if (!BindToEnvelope()) return {};
  CoTaskString path;
  if (FAILED(envelope.p->GetPath(&path.taskMem))) return {};
  path.AdoptTaskMem();
  return path.text;
}

void FileObjectFace::Close() {
  envelope.Release();
  ObjectFace::Close();
}

FacePtr<FileObjectFace> MakeFileObjectFace(std::string_view path) {
  // Finding and making run in one process at a time, so that the second finds the first's.
  FindOrCreateLock lock("objects");
  return FindOrMakeFileObjectFace(path);
}

FacePtr<FileObjectFace> FindOrMakeFileObjectFace(std::string_view path) {
  FacePtr<FileObjectFace> face(new FileObjectFace(path));
  if (face->envelope.IsEmpty() && !path.empty() && face->BindToPath(path, true)) {
    if (face->envelope.IsEmpty()) face->BindToPath(path, false);
    face->SetPath(path);
    // The envelope writes its path only at the next commit.
    if (!face->pelItem.IsEmpty()) face->Commit();
  }
  return face;
}
