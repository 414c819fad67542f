#include "client/NamePropBinder.h"

#include "Common/ReportMacros.h"
#include "client/PropEventCrier.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"

bool NamePropBinder::SetName(std::string_view name) {
  if (name == object_.GetName()) return true;
  FaceQI<IName> names;
  if (!object_.GetHandler(ArkID_Name, names)) return false;
  std::string text(name);
  HRESULT hr = names->WriteName(text.data());
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return false;
  }
  object_.GetName(true);
  PropEventCrier().PropChanged(guid(object_.id), guid(PropID_Name));
  return true;
}

void NamePropBinder::SetItem(IPelItem* item) {
  object_.Close();
  if (!item) return;
  GUID id = GUID_NULL;
  item->GetID(&id);
  object_.id = id;
  item->AddRef();
  object_.pelItem.p = item;
  object_.opened = true;
}
