/*
 * Registers an interface in the constructor, fetches it in Get and revokes it in the destructor.
 * The three share the table pointer and the cookie, where a cookie of 0 means that nothing is
 * registered.
 */
#include "Common/COM/GITEntry.h"

#include "Common/ReportMacros.h"
#include "platform/com/com.h"

GITEntry::GITEntry(IUnknown* obj, REFIID iid) {
  HRESULT hr = CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                                IID_OF(IGlobalInterfaceTable), reinterpret_cast<void**>(&table_));
  if (FAILED(hr) || !table_) {
    table_ = nullptr;
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "(bool)tableFace");
    return;
  }
  hr = table_->RegisterInterfaceInGlobal(obj, iid, &cookie_);
  if (FAILED(hr)) {
    cookie_ = 0;
    REPORT_HRESULT(hr);
  }
}

GITEntry::~GITEntry() {
  if (!table_) return;
  // After a failed registration the table is still held: only the revocation is skipped, and the
  // Release below still runs.
  if (cookie_) {
    HRESULT hr = table_->RevokeInterfaceFromGlobal(cookie_);
    if (FAILED(hr)) REPORT_HRESULT(hr);
  }
  table_->Release();
}

HRESULT GITEntry::Get(REFIID iid, void** out) {
  *out = nullptr;
  HRESULT hr = table_ && cookie_ ? table_->GetInterfaceFromGlobal(cookie_, iid, out) : E_FAIL;
  if (FAILED(hr)) {
    *out = nullptr;
    REPORT_HRESULT(hr);
  }
  return hr;
}
