/*
 * Opens one stored object on demand and reaches its name, handlers and parent list through it.
 * GetPelItem, GetHandler, SetName and ListParents start with EnsureOpen, which makes a PelItem and
 * opens it on id. Close resets the item, the id, the cached name and the category answer together,
 * so nothing of one object carries over to the next.
 */
#include "client/ObjectFace.h"

#include "Common/COM/guid.h"
#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "client/PropEventCrier.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"

void ObjectFace::SetID(const GUID& newId) {
  if (newId == id) return;
  // Must come before the assignment, since Close sets id to GUID_NULL.
  Close();
  id = newId;
}

void ObjectFace::Close() {
  pelItem.Release();
  opened = false;
  id = GUID_NULL;
  name = CoTaskString();
  nameRead_ = false;
  isCategory_.reset();
}

bool ObjectFace::CreatePelItem() {
  pelItem.Release();
  pelItem.p = PelServices::CoCreateA<IPelItem>(CLSID_PelItem);
  return pelItem.p != nullptr;
}

bool ObjectFace::EnsureOpen() {
  if (!opened && pelItem.IsEmpty() && id != GUID_NULL && CreatePelItem()) {
    HRESULT hr = pelItem.p->Open(id);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      // An item that did not open must not stay: opened is derived from pelItem below, and an
      // empty pelItem lets the next call try again.
      pelItem.Release();
    }
  }
  opened = !pelItem.IsEmpty();
  return opened;
}

Interface<IPelItem> ObjectFace::CreateNew(const GUID& category) {
  Close();
  GUID made = guid();  // a new GUID (a failure is reported and gives GUID_NULL)
  id = made;
  if (CreatePelItem()) {
    HRESULT hr = pelItem.p->CreateInCategory(category, &made);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      pelItem.Release();
    } else {
      id = made;
      isCategory_ = false;  // an object made in a category is no category itself
    }
  }
  opened = !pelItem.IsEmpty();
  return pelItem;
}

void ObjectFace::TakeHandlerOf(const GUID& category, REFIID iid) {
  if (!pelItem.IsEmpty()) pelItem.p->AggregateHandler(category, -1, iid);
}

Interface<IPelItem> ObjectFace::GetPelItem() {
  EnsureOpen();
  return pelItem;
}

bool ObjectFace::GetHandler(REFIID iid, const GUID& handlerCategory, void** out) {
  if (!out) return false;
  *out = nullptr;
  try {
    if (!EnsureOpen()) return false;
    // Success with a null pointer counts as not offered, so the handler is aggregated in that case
    // too.
    if (FAILED(pelItem.p->QueryInterface(iid, out)) || !*out) {
      *out = nullptr;
      HRESULT hr = pelItem.p->AggregateHandler(handlerCategory, -1, iid);
      if (FAILED(hr)) {
        REPORT_HRESULT(hr);
      } else if (FAILED(pelItem.p->QueryInterface(iid, out))) {
        *out = nullptr;
      }
    }
  } catch (...) {
    *out = nullptr;
  }
  return *out != nullptr;
}

const std::string& ObjectFace::GetName(bool refresh) {
  if (refresh || !nameRead_) {
    FaceQI<IName> names;
    CoTaskString read;
    if (GetHandler(ArkID_Name, names) && SUCCEEDED(names->ReadName(&read.taskMem))) {
      read.AdoptTaskMem();
      name = read;
      nameRead_ = true;
    } else {
      // nameRead_ is not set here, so after a failed first read the next call asks the handler
      // again.
      name = CoTaskString();
    }
  }
  return name.text;
}

bool ObjectFace::SetName(std::string_view newName) {
  try {
    // Without the nameRead_ test, an empty newName would match the still unread, empty cache and
    // never be written.
    if (nameRead_ && newName == name.text) return true;
    if (!EnsureOpen()) return false;
    if (IsCategory()) {
      Interface<ICategory> category = PelServices().GetCategory(id);
      if (category.IsEmpty()) return false;
      const HRESULT hr = category->SetName(std::string(newName).c_str());
      if (FAILED(hr)) {
        REPORT_HRESULT(hr);
        return false;
      }
    } else {
      FaceQI<IName> names;
      if (!GetHandler(ArkID_Name, names)) return false;
      // The copy gives WriteName writable, terminated text, which a string_view does not promise.
      std::string text(newName);
      const HRESULT hr = names->WriteName(text.data());
      if (FAILED(hr)) {
        REPORT_HRESULT(hr);
        return false;
      }
    }
    name = CoTaskString(std::string(newName));
    nameRead_ = true;
    if (!IsCategory()) FirePropChanged(PropID_Name);
    return true;
  } catch (...) {
    return false;
  }
}

bool ObjectFace::IsCategory() {
  if (!isCategory_) {
    // Returns without filling isCategory_, so the server is still asked once there is an id.
    if (id == GUID_NULL) return false;
    isCategory_ = !PelServices().GetCategory(id).IsEmpty();
  }
  return *isCategory_;
}

void ObjectFace::FirePropChanged(const GUID& property) {
  PropEventCrier().PropChanged(guid(id), guid(property));
}

ObjectEnumFace ObjectFace::ListParents() {
  if (!EnsureOpen()) return {};
  FaceQI<IGuidList> parents;
  HRESULT hr = pelItem.p->GetParentList(&parents.p);
  if (FAILED(hr) || !parents.p) {
    parents.p = nullptr;
    // Success without a list gives the empty face unreported; only a failed call is reported.
    if (FAILED(hr)) REPORT_HRESULT(hr);
    return {};
  }
  IObjectEnum* ids = nullptr;
  hr = parents->ListGuids(&ids);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    ids = nullptr;
  }
  // Adopt takes over the reference that ListGuids gave, so ids is not released here.
  return ObjectEnumFace::Adopt(ids);
}

HRESULT ObjectFace::Commit() {
  return pelItem.IsEmpty() ? PEL_E_EMPTYINTERFACE : pelItem.p->Commit();
}
