// ObjectFace: a reference-counted face on one stored object (a PelItem). It opens the object on
// first use and binds handlers to it on demand; every failed call is reported and leaves the face
// unbound, and nothing here throws (callers test the boolean results). Held through FacePtr.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Common/COM/CoTaskString.h"
#include "Common/COM/FaceQI.h"
#include "Common/COM/Interface.h"
#include "Common/COM/RefCounted.h"
#include "client/ObjectEnumFace.h"
#include "store/interfaces/PelItem.h"

class ObjectFace : public RefCounted {
 public:
  // Keeps the id (GUID_NULL: no object); nothing is opened.
  explicit ObjectFace(const GUID& id = GUID_NULL) : id(id) {}

  // Nothing for the same id; otherwise Close, then the new id.
  void SetID(const GUID& newId);
  // Releases the object; the id becomes GUID_NULL, the name is forgotten.
  virtual void Close();
  // Opens the object when it is not open and the id is not GUID_NULL. Whether it is open.
  bool EnsureOpen();
  // Close, then a new object with a new id in the category. The object, empty on failure.
  Interface<IPelItem> CreateNew(const GUID& category);
  // For an object just made in the category (its only one): the handler the category names for
  // iid aggregated from it at once, as the object's own search would find it, which would read
  // the object's parent list and ask each parent first. Where none is named, nothing.
  void TakeHandlerOf(const GUID& category, REFIID iid);
  // EnsureOpen, then the object (possibly empty).
  Interface<IPelItem> GetPelItem();
  // The object's handler for iid: the object is asked for iid, else the handler that the handler
  // category names is aggregated and the object asked again. *out gets one reference; false (out
  // NULL) when there is none. Nothing without an out pointer.
  bool GetHandler(REFIID iid, const GUID& handlerCategory, void** out);
  template <class I>
  bool GetHandler(const GUID& handlerCategory, FaceQI<I>& out) {
    out.Release();
    return GetHandler(IID_OF(I), handlerCategory, reinterpret_cast<void**>(&out.p));
  }
  // The object's name through its name handler, read once and kept (read again with refresh);
  // empty when it has none.
  const std::string& GetName(bool refresh = false);
  // Names the object: nothing when the name is the cached one or the object cannot be opened; a
  // category (IsCategory) is renamed through the server, any other object through its name
  // handler, after which the name is cached and its change announced (FirePropChanged). Whether
  // the object has the name afterwards.
  bool SetName(std::string_view newName);
  // Whether the server finds a category with the object's id; asked once, then kept.
  bool IsCategory();
  // Announces a changed property of the object to every listener (PropEventCrier).
  void FirePropChanged(const GUID& property);
  // The object's parent categories; an empty face when they cannot be had.
  ObjectEnumFace ListParents();
  // Commits the object's handlers; PEL_E_EMPTYINTERFACE without an object.
  HRESULT Commit();

  GUID id;
  CoTaskString name;  // the cached name
  Interface<IPelItem> pelItem;
  bool opened = false;

 protected:
  // A new PelItem in pelItem (reported when it cannot be made).
  bool CreatePelItem();
  // When `into` is empty: opens the object and asks it for I. Whether `into` holds I.
  template <class I>
  bool BindInterface(Interface<I>& into) {
    if (into.IsEmpty() && EnsureOpen() &&
        FAILED(pelItem.p->QueryInterface(IID_OF(I), reinterpret_cast<void**>(&into.p))))
      into.p = nullptr;
    return !into.IsEmpty();
  }

 private:
  bool nameRead_ = false;
  std::optional<bool> isCategory_;
};
