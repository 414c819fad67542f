// The server's IObjectMaking: a client's batch of orders carried out here, through the same
// object faces the client would use, so that each call of the making costs no round trip.
#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "client/ObjectMaking.h"
#include "curator/Curator.h"

namespace curator {

HRESULT Curator::MakeObjects(const char* request, char** record) {
  if (!record) return E_INVALIDARG;
  *record = nullptr;
  try {
    std::vector<ObjectOrder> orders;
    if (!request || !DecodeObjectOrders(request, &orders) || orders.size() > kMaxObjectOrders)
      return E_INVALIDARG;
    // The categories the new objects join save their lists once, at the end.
    HeldSaves held(*this);
    ObjectMaker maker;
    std::vector<MadeObject> made;
    made.reserve(orders.size());
    for (const ObjectOrder& order : orders) {
      MadeObject object;
      try {
        object = maker.Make(order);
      } catch (const CException& e) {
        REPORT_EXCEPTION(e);
      } catch (...) {
        REPORT_CAUGHT("An undescribed exception was caught making an object.");
      }
      made.push_back(object);
    }
    *record = CoTaskString(EncodeMadeObjects(made)).CopyToTaskMem();
    return *record ? S_OK : E_OUTOFMEMORY;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught making a batch of objects.");
    return E_UNEXPECTED;
  }
}

}  // namespace curator
