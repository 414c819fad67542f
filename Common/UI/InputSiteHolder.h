// InputSiteHolder: the site that a control hosted in a browser's side bar (or any host that routes
// the keyboard through IInputObject) keeps for IObjectWithSite, and the focus reports the control
// sends there. No method throws.
#pragma once

#include "Common/COM/Face.h"
#include "platform/shell/input_objects.h"

class InputSiteHolder {
 public:
  // IObjectWithSite::SetSite: lets the held site go and keeps the new one's IInputObjectSite (none
  // when it has none). S_OK; E_UNEXPECTED, reported as "Setting OCX Site", on an exception.
  HRESULT SetSite(IUnknown* site);
  // IObjectWithSite::GetSite: E_FAIL without a site, else the site's answer; E_UNEXPECTED,
  // reported as "Getting face through OCX site", on an exception.
  HRESULT GetSite(REFIID iid, void** out);
  // Tells the site that the focus entered or left the control (nothing without a site).
  void ReportFocus(IUnknown* control, bool gained);
  void Release() { site_.Release(); }
  bool HasSite() const { return !site_.IsEmpty(); }

 private:
  Face<IInputObjectSite> site_;
};
