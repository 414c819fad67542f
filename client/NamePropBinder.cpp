/*
 * Puts a name on one ObjectFace, or hands it an item that is already open.
 */
#include "client/NamePropBinder.h"

bool NamePropBinder::SetName(std::string_view name) {
  // Fills the cached name first, so that ObjectFace::SetName can skip writing an equal one.
  object_.GetName();
  return object_.SetName(name);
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
