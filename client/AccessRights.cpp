/*
 * Keeps an in-memory copy of one item's suggested access rights, reached through a handler
 * aggregated onto the item. Construction loads the copy, SetRights alters it and marks it changed,
 * and destruction writes a marked copy back. Without a handler nothing is read or written.
 */
#include "client/AccessRights.h"

#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "store/interfaces/CoreKinds.h"

AccessRights::AccessRights(const GUID& id) : id_(id) {
  // A null id leaves object_ empty, so no handler can bind and rights set later are dropped.
  if (id == GUID_NULL) return;
  object_.p = PelServices::CoCreateA<IPelItem>(CLSID_PelItem);
  if (object_.p && FAILED(object_.p->Open(id))) object_.Release();
  LoadRights();
}

AccessRights::~AccessRights() {
  // Must come before the releases, since storing may still bind the handler through object_.
  StoreRights();
  object_.Release();
  handler_.Release();
}

bool AccessRights::BindRightsHandler() {
  try {
    if (handler_.IsEmpty() && !object_.IsEmpty()) {
      HRESULT hr = object_.p->AggregateHandler(ArkID_AccessRights, -1, IID_OF(ISuggestedAccess));
      // A failure is only reported here; the QueryInterface below decides whether a handler is
      // bound.
      if (FAILED(hr)) REPORT_HRESULT(hr);
      if (FAILED(object_.p->QueryInterface(IID_OF(ISuggestedAccess),
                                           reinterpret_cast<void**>(&handler_.p))))
        handler_.p = nullptr;
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught attaching the suggested-rights handler.");
  }
  return !handler_.IsEmpty();
}

void AccessRights::LoadRights() {
  if (loaded_) return;
  try {
    // Returning before loaded_ is set lets a later call try again.
    if (!BindRightsHandler()) return;
    changed_ = false;
    hasRights_ = false;
    loaded_ = true;
    if (handler_.p->HasRights() == S_OK) {
      hasRights_ = true;
      handler_.p->GetSuggestedRights(&rights_);
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught loading rights.");
  }
}

void AccessRights::SetRights(const SuggestedRights& rights) {
  LoadRights();
  if (loaded_ && hasRights_ && rights_.ownerID == rights.ownerID && rights_.rights == rights.rights)
    return;
  rights_ = rights;
  changed_ = true;
  loaded_ = true;
  hasRights_ = true;
}

void AccessRights::StoreRights() {
  if (!changed_ || !loaded_) return;
  try {
    if (!BindRightsHandler()) return;
    // Cleared before the write, so a failed write is reported but not repeated by a later call.
    changed_ = false;
    HRESULT hr = hasRights_ ? handler_.p->SetSuggestedRights(rights_) : handler_.p->RevertToNone();
    if (FAILED(hr)) REPORT_HRESULT(hr);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught storing rights.");
  }
}

void AccessRights::SetRightsOf(const GUID& id, const SuggestedRights& rights) {
  AccessRights face(id);
  face.SetRights(rights);
}
