/*
 * Reads the owner's description-web GUID and moves the inherited face to that object, closing the
 * old one only when the GUID differs.
 */
#include "client/StockDescriptionWeb.h"

#include "Common/ReportMacros.h"
#include "client/PelItemFace.h"
#include "client/StockIds.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/TypedHandlers.h"

void StockDescriptionWeb::GetEntryID() {
  try {
    GUID web = GUID_NULL;
    PelItemFace owner{guid(ownerId)};
    FaceQI<IGuidHandler> guids;
    if (!owner.IsEmpty() && owner.AggregateHandler(guid(ArkID_Guid), -1, guids)) {
      HRESULT hr = guids->GuidFromProp(PropID_DescriptionWeb, &web);
      if (FAILED(hr)) {
        REPORT_HRESULT(hr);
        web = GUID_NULL;
      }
    }
    // Without a readable property web is GUID_NULL, so a web bound earlier is closed here.
    if (web != webId) {
      Close();
      webId = web;
      id = web;
    }
    BindToEnvelope();
  } catch (...) {
  }
}
