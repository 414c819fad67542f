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

HRESULT RootCategory::PropChanged(GUID objectID, GUID propertyID) {
  try {
    CategoryChange change{ChangeKind::PropChange, GUID_NULL, objectID, propertyID, {}, {}};
    MemberRecord object(curator_.PersistenceManager(), objectID);
    HRESULT hr = object.Open();
    if (FAILED(hr)) throw hr;
    Face<IGuidList> holders;
    hr = object.Read(&holders.p);
    object.Close();
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return S_OK;
    }
    LONG count = 0;
    holders->GetLength(&count);
    for (LONG i = 0; i < count; ++i) {
      GUID holderID{};
      if (FAILED(holders->GetAt(i, &holderID))) continue;
      Category* holder = curator_.FindCategory(holderID);
      if (!holder) continue;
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
