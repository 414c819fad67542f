// The server's IObjectMaking: a client's batch of orders carried out here, through the same
// object faces the client would use, so that each call of the making costs no round trip.
#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "client/ObjectMaking.h"
#include "client/StringToGuidMapFace.h"
#include "curator/Curator.h"
#include "envelopes/interfaces/Envelopes.h"
#include "store/interfaces/CoreKinds.h"

namespace curator {

namespace {

// The indexes that a web envelope's store commits each time (paths, wrapped webs, clippings),
// writing the whole image: their commits are held while the batch runs, so that each is written
// once, at the server's next commit point.
class HeldIndexCommits {
 public:
  HeldIndexCommits() {
    for (const GUID& category : {ArkID_UNCToObjMap, ArkID_WebsWrapped, ArkID_ClippingTable}) {
      StringToGuidMapFace index(guid{category});
      Face<IIndexCommitHold> hold;
      if (!index.IsBound() ||
          FAILED(index.Map()->QueryInterface(IID_OF(IIndexCommitHold),
                                             reinterpret_cast<void**>(&hold.p))) ||
          FAILED(hold->HoldCommits())) {
        hold.p = nullptr;
        continue;
      }
      holds_.push_back(std::move(hold));
    }
  }
  ~HeldIndexCommits() {
    for (Face<IIndexCommitHold>& hold : holds_) {
      const HRESULT hr = hold->ReleaseCommits();
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
  }
  HeldIndexCommits(const HeldIndexCommits&) = delete;
  HeldIndexCommits& operator=(const HeldIndexCommits&) = delete;

 private:
  std::vector<Face<IIndexCommitHold>> holds_;
};

}  // namespace

HRESULT Curator::MakeObjects(const char* request, char** record) {
  if (!record) return E_INVALIDARG;
  *record = nullptr;
  try {
    std::vector<ObjectOrder> orders;
    if (!request || !DecodeObjectOrders(request, &orders) || orders.size() > kMaxObjectOrders)
      return E_INVALIDARG;
    // The categories the new objects join save their lists once, at the end; the indexes their
    // stores commit are written at the next commit point.
    Batch batch(*this);
    HeldIndexCommits indexes;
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
