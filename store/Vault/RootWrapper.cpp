#include "store/Vault/RootWrapper.h"

#include <memory>
#include <vector>

#include "Common/ReportMacros.h"
#include "platform/base/files.h"
#include "store/Vault/ObjectFiles.h"
#include "store/Vault/ObjectStorage.h"

namespace {

// The code an open or a creation answers, and whether it becomes the database's open state.
HRESULT MapImageFailure(HRESULT hr, bool* stored) {
  *stored = true;
  if (hr == STG_E_FILENOTFOUND) return hr;
  if (hr == STG_E_ACCESSDENIED || hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION ||
      hr == STG_E_INVALIDNAME)
    return STG_E_ACCESSDENIED;
  if (hr == STG_E_FILEALREADYEXISTS) return STG_E_INVALIDHEADER;
  *stored = false;
  return hr;
}

std::vector<ObjectStorage*> Entries(const ValMap<GUID, ObjectStorage*>& table) {
  std::vector<ObjectStorage*> entries;
  POSITION pos = table.GetStartPosition();
  while (pos) {
    GUID id;
    ObjectStorage* storage = nullptr;
    table.GetNextAssoc(pos, id, storage);
    entries.push_back(storage);
  }
  return entries;
}

}  // namespace

RootWrapper::RootWrapper(std::string name, std::string description, std::string folder,
                         const GUID& dbGuid)
    : name_(std::move(name)),
      description_(std::move(description)),
      folder_(std::move(folder)),
      dbGuid_(dbGuid),
      openState_(PEL_E_NOTOPEN) {}

RootWrapper::~RootWrapper() {
  for (ObjectStorage* storage : Entries(open_)) {
    storage->LeaveTable();
    storage->Release();  // writes back when this was the last reference
  }
  open_.RemoveAll();
}

std::string RootWrapper::PathOf(const GUID& objectId) const {
  return ObjectFiles::PathOf(folder_, objectId);
}

ObjectStorage* RootWrapper::FindOpen(const GUID& objectId) const {
  ObjectStorage* storage = nullptr;
  return open_.Lookup(objectId, storage) ? storage : nullptr;
}

HRESULT RootWrapper::OpenObjectFor(ObjectStorage* storage, bool create) {
  if (storage->HasImage()) return S_OK;
  if (!IsDirectory(folder_)) return STG_E_PATHNOTFOUND;
  auto image = std::make_unique<StateManager>(PathOf(storage->ObjectId()));
  HRESULT hr = create ? image->Create() : image->Open();
  if (SUCCEEDED(hr)) {
    storage->SetImage(std::move(image));
    return hr;
  }
  if (hr != STG_E_FILENOTFOUND) {
    std::string fileName = GuidToString(storage->ObjectId()) + ".lin";
    REPORT_COM_FAILURE("RootWrapper::OpenObjectFor: %s(\"%s\") failed with 0x%08lx.",
                       create ? "Create" : "Open", fileName.c_str(),
                       static_cast<unsigned long>(static_cast<DWORD>(hr)));
  }
  bool stored = false;
  HRESULT mapped = MapImageFailure(hr, &stored);
  if (stored) openState_ = mapped;
  return mapped;
}

void RootWrapper::Enter(ObjectStorage* storage) {
  storage->AddRef();
  open_.SetAt(storage->ObjectId(), storage);
  storage->EnterTable(this);
}

void RootWrapper::Forget(const GUID& objectId) { open_.RemoveKey(objectId); }

void RootWrapper::DiscardUnheld(const GUID& objectId) {
  ObjectStorage* storage = FindOpen(objectId);
  if (!storage || storage->ClientReferences() != 0) return;
  storage->Discard();
  storage->LeaveTable();
  Forget(objectId);
  storage->Release();
}

HRESULT RootWrapper::CommitAll() {
  HRESULT result = S_OK;
  for (ObjectStorage* storage : Entries(open_)) {
    HRESULT hr = storage->CommitImage();
    if (FAILED(hr)) {
      if (SUCCEEDED(result)) result = hr;
      continue;
    }
    if (storage->ClientReferences() == 0) {
      // Kept open only because an earlier write-back failed: it can close now.
      storage->LeaveTable();
      Forget(storage->ObjectId());
      storage->Release();
    }
  }
  return result;
}
