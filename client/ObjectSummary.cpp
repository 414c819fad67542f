#include "client/ObjectSummary.h"

#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "client/StockIds.h"
#include "client/StockWeb.h"
#include "client/Stringer.h"
#include "store/interfaces/CoreKinds.h"

namespace {

std::string FirstName(StringToGuidMapFace& map, const GUID& id) {
  if (!map.IsBound()) return {};
  StringEnumFace names = map.ListNames(id);
  if (names.IsEmpty() || names->HasMore() != S_OK) return {};
  CoTaskString name;
  const HRESULT hr = names->GetNext(&name.taskMem);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return {};
  }
  name.AdoptTaskMem();
  return name.text;
}

}  // namespace

ObjectSummaryReader::ObjectSummaryReader()
    : names_(guid(ArkID_NamedObjects)), paths_(guid(ArkID_UNCToObjMap)) {}

void ObjectSummaryReader::ReadEnvelope(StockWeb& web, ObjectSummary& item) {
  if (web.BindToEnvelope()) {
    item.kind = ItemKind::kWeb;
    item.indexUri = web.GetIndexURI();
    item.linkOnly = web.envelope.p->IsLinkOnly() == S_OK;
    if (item.linkOnly) item.mappedPath = FirstName(paths_, item.id);
    item.sourceUrl = web.GetSourceUrl();
    // The envelope keeps the low 32 bits of the time, to be read as unsigned.
    item.time = static_cast<uint32_t>(web.GetTime());
    return;
  }
  Face<IFileEnvelope> file;
  if (FAILED(web.pelItem.p->QueryInterface(IID_OF(IFileEnvelope),
                                           reinterpret_cast<void**>(&file.p))) ||
      !file.p) {
    file.p = nullptr;
    return;
  }
  item.kind = ItemKind::kFile;
  CoTaskString path;
  if (SUCCEEDED(file->GetPath(&path.taskMem))) path.AdoptTaskMem();
  item.path = path.text;
}

ObjectSummary ObjectSummaryReader::Read(const GUID& id, unsigned parts) {
  ObjectSummary item;
  item.id = id;
  item.indexedName = FirstName(names_, id);
  StockWeb face(id);
  if (!face.EnsureOpen()) return item;
  item.opened = true;
  // The name handler keeps the object's name as its one entry in "Named Objects": the name read
  // there already is the name, and asking the object itself costs a handler of its own.
  item.name = item.indexedName.empty() ? face.GetName() : item.indexedName;
  ReadEnvelope(face, item);
  if (item.kind == ItemKind::kNone) return item;
  if (parts & kItemCategories) {
    ObjectEnumFace parents = face.ListParents();
    guid parent(GUID_NULL);
    while (parents.GetNext(parent)) item.parentIds.push_back(parent);
  }
  if (parts & kItemDescription) {
    Stringer stringer(face.pelItem.p);
    item.description = stringer.Read(PropID_Description);
  }
  return item;
}
