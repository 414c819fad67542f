/*
 * Keeps each control class's layout record as one property of a per-user layout object; Read gives
 * up when the property cannot be opened, while Write creates it if need be.
 */
#include "client/ActionManager/UserLayoutStore.h"

#include "Common/ReportMacros.h"
#include "client/PerUserLayout.h"
#include "client/PropertyBytes.h"

bool UserLayoutStore::Read(const GUID& key, WindowLayoutRecord* record) {
  PerUserLayout owner(key);
  PropertySetFace set(owner.GetLayoutObject().GetPropertySet().p);
  if (set.IsEmpty()) return false;
  FaceQI<IProperty> property = set.OpenProperty(guid(PropID_UIHostLayout));
  if (property.IsEmpty()) return false;
  std::string bytes;
  // An unreadable property counts as no record, so the window falls back on the control's wishes.
  if (FAILED(ReadPropertyBytes(property.p, &bytes))) return false;
  return ReadWindowLayoutBytes(bytes, record);
}

void UserLayoutStore::Write(const GUID& key, const WindowLayoutRecord& record) {
  PerUserLayout owner(key);
  PropertySetFace set(owner.GetLayoutObject().GetPropertySet().p);
  FaceQI<IProperty> property = set.OpenOrCreateProp(guid(PropID_UIHostLayout));
  if (property.IsEmpty()) return;
  HRESULT hr = ReplacePropertyBytes(property.p, WindowLayoutBytes(record));
  // Commits only bytes that were replaced; either step's failure reaches the single report below.
  if (SUCCEEDED(hr)) hr = property->Commit(STGC_DEFAULT);
  if (FAILED(hr)) REPORT_HRESULT(hr);
}
