// ArkProfile's side of the transfers: its bindings given to an import, and its categories, their
// objects or its own file given to a data source.
#include "Common/COM/Face.h"
#include "client/ArkProfile.h"
#include "client/CuratorFace.h"
#include "client/DataHandling/DataExport.h"
#include "client/DataHandling/DataImport.h"

HRESULT ArkProfile::AddBindingsToImport(DataImport& import, std::vector<GUID>* notFiled) {
  if (bindings.IsEmpty()) return S_FALSE;
  return import.AddImportedToCategories(bindings.p, false, notFiled);
}

void ArkProfile::AddContentToSource(DataExport::DataSource& source) {
  try {
    if (bindings.IsEmpty()) return;
    Face<IObjectEnum> ids;
    if (FAILED(bindings.p->ListGuids(&ids.p)) || !ids.p) return;
    CuratorFace server;
    GUID id = GUID_NULL;
    while (ids->HasMore() == S_OK && ids->GetNext(&id) == S_OK) {
      FaceQI<ICategory> category = server.GetCategoryIDed(id);
      if (category.p) source.AddCategoryObjects(category.p);
    }
  } catch (...) {
  }
}

void ArkProfile::AddBindingIdsToSource(DataExport::DataSource& source) {
  if (!bindings.IsEmpty()) source.AddCategoryList(bindings.p);
}

void ArkProfile::AddPathToSource(DataExport::DataSource& source) { source.AddPath(path); }
