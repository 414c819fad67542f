/*
 * Holds a hosted control's site as IInputObjectSite, answers GetSite from it and sends it focus
 * changes, stopping exceptions at each call.
 */
#include "Common/UI/InputSiteHolder.h"

#include "Common/ReportMacros.h"

HRESULT InputSiteHolder::SetSite(IUnknown* site) {
  try {
    // The old site goes before the new one is queried, so an exception in the query leaves no site
    // held.
    site_.Release();
    if (site) site_ = QueryFace<IInputObjectSite>(site);
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("Setting OCX Site");
    return E_UNEXPECTED;
  }
}

HRESULT InputSiteHolder::GetSite(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  try {
    if (site_.IsEmpty()) return E_FAIL;
    return site_->QueryInterface(iid, out);
  } catch (...) {
    REPORT_CAUGHT("Getting face through OCX site");
    return E_UNEXPECTED;
  }
}

void InputSiteHolder::ReportFocus(IUnknown* control, bool gained) {
  try {
    if (!site_.IsEmpty()) site_->OnFocusChangeIS(control, gained ? TRUE : FALSE);
  } catch (...) {
  }
}
