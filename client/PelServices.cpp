/*
 * Creates in-process components by class id, turning both failed results and exceptions into a
 * report and a null pointer.
 */
#include "client/PelServices.h"

#include "Common/ReportMacros.h"
#include "store/interfaces/CoreKinds.h"

void* PelServices::CoCreateA(REFCLSID clsid, REFIID iid) {
  void* created = nullptr;
  try {
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, &created);
    if (FAILED(hr)) {
      created = nullptr;
      REPORT_COM_FAILURE("PelServices::CoCreateA: failed to CoCreate CLSID %s.",
                         GuidToString(clsid).c_str());
    }
  } catch (...) {
    REPORT_CAUGHT("CoCreating");
    created = nullptr;
  }
  return created;
}

Interface<IGuidHandler> PelServices::CreateGuidHandler() {
  // Created as IUnknown first, so a missing class is reported by CoCreateA before the handler's
  // interface is asked for.
  auto* created = CoCreateA<IUnknown>(CLSID_GuidHandler);
  // The query takes its own reference and releases the created one.
  return Interface<IGuidHandler>(InterfaceQuery{created, IID_OF(IGuidHandler), true});
}
