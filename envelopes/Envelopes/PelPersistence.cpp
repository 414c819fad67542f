/*
 * Moves a handler from one stored object to another and keeps its values in step through the
 * subclass's Load and Store. Two flags drive this: loaded_ spares a second read, and dirty_ marks
 * a change still to be written. Apart from that, GetHandler finds a neighbouring handler through
 * the controlling object.
 */
#include "envelopes/Envelopes/PelPersistence.h"

#include "Common/COM/Face.h"
#include "Common/ReportMacros.h"
#include "curator/interfaces/Category.h"
#include "store/interfaces/PelItem.h"

bool PelPersistence::CommitIfDirty() {
  if (dirty_) Store();
  return !dirty_;
}

bool PelPersistence::EnsureLoaded() {
  if (!loaded_) Load();
  return loaded_;
}

void PelPersistence::Bind(const GUID& objectID, IPropertySet* props) {
  // Only the GUIDs are compared, so a call with the same GUID and another property set keeps the
  // present binding.
  if (objectID == objectID_) return;
  try {
    // Store writes through the current binding, so this has to come before objectID_ and binding_
    // change.
    CommitIfDirty();
    objectID_ = objectID;
    binding_ = props ? new PropertySetBinding(props) : nullptr;
    if (EnsureBinding()) {
      // Without this, EnsureLoaded would skip Load and keep the former object's values.
      loaded_ = false;
      EnsureLoaded();
    }
    dirty_ = false;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Binding to property set..");
  }
}

bool PelPersistence::EnsureBinding() {
  // Such a binding only notes the GUID, so a true result does not yet mean that the object can be
  // opened.
  if (objectID_ != GUID_NULL && !binding_) binding_ = new PropertySetBinding(objectID_);
  return static_cast<bool>(binding_);
}

void PelPersistence::Revert() {
  loaded_ = false;
  dirty_ = false;
}

HRESULT PelPersistence::SetObjectResult(IPropertySet* props, const GUID& objectID) {
  Bind(objectID, props);
  return binding_ ? S_OK : PEL_E_NOTBOUND;
}

void* PelPersistence::GetHandler(IUnknown* controlling, const GUID& typeCategory, REFIID iid,
                                 const char* caughtReport) {
  if (!controlling) return nullptr;
  try {
    void* handler = nullptr;
    if (SUCCEEDED(controlling->QueryInterface(iid, &handler)) && handler) return handler;
    Face<IPelItem> item;
    if (SUCCEEDED(
            controlling->QueryInterface(IID_OF(IPelItem), reinterpret_cast<void**>(&item.p))) &&
        item.p) {
      // Its own result is not looked at: the second QueryInterface shows whether the object now
      // offers the interface.
      item->AggregateHandler(typeCategory, -1, iid);
      handler = nullptr;
      return SUCCEEDED(controlling->QueryInterface(iid, &handler)) ? handler : nullptr;
    }
    item.p = nullptr;
    Face<ICategory> category;
    if (SUCCEEDED(controlling->QueryInterface(IID_OF(ICategory),
                                              reinterpret_cast<void**>(&category.p))) &&
        category.p) {
      IUnknown* aggregated = nullptr;
      if (FAILED(category->AggregateHandler(typeCategory, iid, -1, &aggregated))) return nullptr;
      return aggregated;
    }
    category.p = nullptr;
  } catch (...) {
    if (caughtReport) REPORT_CAUGHT("%s", caughtReport);
  }
  return nullptr;
}
