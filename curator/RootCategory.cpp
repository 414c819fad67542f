/*
 * Passes a client's notice of a changed property on to the categories that hold the object.
 * PropChanged gets their ids from HoldersOf, then finds each category, fires the change on it and
 * releases it.
 */
#include "curator/RootCategory.h"

#include "Common/ReportMacros.h"
#include "curator/Curator.h"
#include "curator/MemberRecord.h"
#include "curator/interfaces/CuratorIds.h"

namespace curator {

RootCategory::RootCategory(Curator& curator, IPropertySet* set)
    : Category(curator, ArkID_Root, set) {
  SetNameInMemory("<root>");
}

void* RootCategory::OwnInterface(REFIID iid) {
  if (iid == IID_OF(IEventReflector)) return static_cast<IEventReflector*>(this);
  return Category::OwnInterface(iid);
}

HRESULT RootCategory::HoldersOf(const GUID& objectID, std::vector<GUID>* out) {
  MemberRecord object(curator_.PersistenceManager(), objectID);
  HRESULT hr = object.Open();
  // Throws a plain HRESULT, not a CException, so PropChanged ends in its catch-all and answers
  // E_UNEXPECTED. Failures returned further down are reported there and answered with S_OK.
  if (FAILED(hr)) throw hr;
  if (object.IsCategory()) {
    // A category's parents are in its own lists, never in a member record.
    object.Close();
    // The object was closed first, so this record does not keep it open during the lookup.
    Category* category = curator_.FindCategory(objectID);
    if (!category) return PEL_E_NOSUCHCATEGORY;
    hr = category->ParentIds(out);
    category->Release();
    return hr;
  }
  Face<IGuidList> record;
  hr = object.Read(&record.p);
  if (FAILED(hr)) return hr;
  LONG count = 0;
  record->GetLength(&count);
  for (LONG i = 0; i < count; ++i) {
    GUID holderID{};
    if (SUCCEEDED(record->GetAt(i, &holderID))) out->push_back(holderID);
  }
  return S_OK;
}

HRESULT RootCategory::PropChanged(GUID objectID, GUID propertyID) {
  try {
    CategoryChange change{ChangeKind::PropChange, GUID_NULL, objectID, propertyID, {}, {}};
    std::vector<GUID> holders;
    HRESULT hr = HoldersOf(objectID, &holders);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return S_OK;
    }
    for (const GUID& holderID : holders) {
      Category* holder = curator_.FindCategory(holderID);
      // A holder that cannot be found is passed over, and the remaining ones are still told.
      if (!holder) continue;
      // One change serves for all holders; only the category it names differs.
      change.category = holderID;
      holder->NotifyChange(change);
      holder->Release();
    }
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught sending a client object-change event.");
  }
  return E_UNEXPECTED;
}

}  // namespace curator
