#include "client/ObjectSummary.h"

#include <algorithm>
#include <memory>

#include "Common/COM/CoTaskString.h"
#include "client/StockIds.h"
#include "client/StockWeb.h"
#include "client/Stringer.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/taskmem.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"
#include "store/interfaces/PropertySet.h"
#include "store/interfaces/TypedHandlers.h"

ObjectSummaryReader::ObjectSummaryReader()
    : names_(guid(ArkID_NamedObjects)), paths_(guid(ArkID_UNCToObjMap)) {
  // The categories every object's reading asks for: the persistence manager's and the type
  // categories of the handlers that the envelopes and the parent list aggregate.
  for (const GUID& id : {ArkID_LocalPersistManager, ArkID_Guid, ArkID_String, ArkID_URIs,
                         ArkID_NumericHandler, ArkID_Filename})
    HoldWithAncestors(id);
}

void ObjectSummaryReader::HoldWithAncestors(const GUID& id) {
  std::vector<GUID> pending{id};
  while (!pending.empty()) {
    const GUID next = pending.back();
    pending.pop_back();
    if (next == GUID_NULL || ancestors_.count(next)) continue;
    Interface<ICategory>& category = ancestors_[next];
    category = services_.GetCategory(next);
    if (category.IsEmpty()) continue;
    Interface<IObjectEnum> parents;
    if (FAILED(category.p->ListParentSet(&parents.p)) || parents.IsEmpty()) {
      parents.p = nullptr;
      continue;
    }
    GUID parent = GUID_NULL;
    while (parents.p->HasMore() == S_OK && SUCCEEDED(parents.p->GetNext(&parent)))
      pending.push_back(parent);
  }
}

namespace {

// What the envelopes' loading reads through: the value handlers and their type categories.
constexpr ObjectSummaryReader::ValueHandler kWebValues[] = {
    {IID_OF(IURIProperty), ArkID_URIs},
    {IID_OF(IStringHandler), ArkID_String},
    {IID_OF(INumericHandler), ArkID_NumericHandler},
};
constexpr ObjectSummaryReader::ValueHandler kFileValues[] = {
    {IID_OF(IFilename), ArkID_Filename},
    {IID_OF(IStringHandler), ArkID_String},  // the path handler reads through it
};

}  // namespace

CLSID ObjectSummaryReader::NamedClass(const HeldCategory& held, const IID& iid) {
  CLSID clsid = GUID_NULL;
  if (held.category.IsEmpty() || FAILED(held.category.p->GetHandlerClsid(iid, -1, &clsid)))
    return GUID_NULL;
  return clsid;
}

ObjectSummaryReader::HeldCategory& ObjectSummaryReader::Held(const GUID& id) {
  auto found = held_.find(id);
  if (found != held_.end()) return found->second;
  // Asking for a class walks up the category's ancestors: they are held too, the category first.
  HoldWithAncestors(id);
  HeldCategory held;
  if (auto category = ancestors_.find(id); category != ancestors_.end())
    held.category = category->second;
  // As the object asks each of its categories (PelItem): the first class named, at any depth.
  held.web = NamedClass(held, IID_OF(IWebEnvelope));
  held.file = NamedClass(held, IID_OF(IFileEnvelope));
  return held_.emplace(id, std::move(held)).first->second;
}

void ObjectSummaryReader::OfferValueHandlers(StockWeb& face, const std::vector<GUID>& parents,
                                             std::span<const ValueHandler> handlers) {
  for (const ValueHandler& handler : handlers) {
    GUID from = handler.typeCategory;
    for (const GUID& parent : parents) {
      HeldCategory& held = Held(parent);
      auto named = held.values.find(handler.iid);
      if (named == held.values.end())
        named = held.values.emplace(handler.iid, NamedClass(held, handler.iid)).first;
      if (named->second != GUID_NULL) {
        from = parent;
        break;
      }
    }
    // Where this fails, the envelope asks the object as before.
    face.pelItem.p->AggregateHandler(from, -1, handler.iid);
  }
}

std::optional<bool> ObjectSummaryReader::CategoryMarked(StockWeb& face) {
  Interface<IPropertySet> properties;
  if (FAILED(face.pelItem.p->GetPropertySet(&properties.p)) || properties.IsEmpty()) {
    properties.p = nullptr;
    return std::nullopt;
  }
  Interface<IProperty> marker;
  const HRESULT hr = properties.p->OpenProperty(PropID_CategoryMarker, &marker.p);
  if (FAILED(hr)) marker.p = nullptr;
  if (SUCCEEDED(hr)) return true;
  if (hr == STG_E_FILENOTFOUND) return false;
  return std::nullopt;
}

bool ObjectSummaryReader::ReadParentIds(StockWeb& face, std::optional<bool> categoryObject,
                                        std::vector<GUID>& ids) {
  ids.clear();
  if (categoryObject != false) {
    ObjectEnumFace parents = face.ListParents();
    if (parents.IsEmpty()) return false;
    guid parent(GUID_NULL);
    while (parents.GetNext(parent)) ids.push_back(parent);
    return true;
  }
  if (FAILED(face.pelItem.p->AggregateHandler(ArkID_Guid, 0, IID_OF(IGuidHandler)))) return false;
  FaceQI<IGuidHandler> guids(face.pelItem.p);
  if (guids.IsEmpty()) return false;
  GuidArray stored{0, nullptr};
  if (FAILED(guids->ReadArray(PropID_Parents, &stored))) return false;
  std::unique_ptr<GUID, decltype(&CoTaskMemFree)> held(stored.Guids, &CoTaskMemFree);
  if (stored.size < 0 || (stored.size > 0 && !stored.Guids)) return false;
  // A list holds each id once, where it first stands.
  for (LONG i = 0; i < stored.size; ++i)
    if (std::find(ids.begin(), ids.end(), stored.Guids[i]) == ids.end())
      ids.push_back(stored.Guids[i]);
  return true;
}

ObjectSummaryReader::NamingCategories ObjectSummaryReader::EnvelopesNamed(
    const std::vector<GUID>* parents, bool categoryObject) {
  NamingCategories naming;
  // A category object (one with the category marker) asks its own category, not its parents.
  if (!parents || categoryObject) return naming;
  naming.known = true;
  for (const GUID& parent : *parents) {
    const HeldCategory& held = Held(parent);
    if (naming.web == GUID_NULL && held.web != GUID_NULL) naming.web = parent;
    if (naming.file == GUID_NULL && held.file != GUID_NULL) naming.file = parent;
  }
  return naming;
}

bool ObjectSummaryReader::Offer(StockWeb& face, const NamingCategories& naming,
                                const GUID& namingCategory, const IID& iid) {
  if (!naming.known) return true;
  if (namingCategory == GUID_NULL) return false;
  // The handler the object would find through that category, aggregated from it at once: the
  // object's own search would read its parent list again. Where this fails, the object searches.
  face.pelItem.p->AggregateHandler(namingCategory, -1, iid);
  return true;
}

void ObjectSummaryReader::ReadEnvelope(StockWeb& web, ObjectSummary& item,
                                       const std::vector<GUID>* parents, bool categoryObject) {
  // An envelope no category of the object names is not asked for (a file object is not first
  // asked for a web envelope in vain).
  const NamingCategories naming = EnvelopesNamed(parents, categoryObject);
  if (naming.known && naming.web != GUID_NULL) OfferValueHandlers(web, *parents, kWebValues);
  if (Offer(web, naming, naming.web, IID_OF(IWebEnvelope)) && web.BindToEnvelope()) {
    item.kind = ItemKind::kWeb;
    item.indexUri = web.GetIndexURI();
    item.linkOnly = web.envelope.p->IsLinkOnly() == S_OK;
    if (item.linkOnly) item.mappedPath = paths_.FirstName(item.id);
    item.sourceUrl = web.GetSourceUrl();
    // The envelope keeps the low 32 bits of the time, to be read as unsigned.
    item.time = static_cast<uint32_t>(web.GetTime());
    return;
  }
  if (naming.known && naming.file != GUID_NULL) OfferValueHandlers(web, *parents, kFileValues);
  if (!Offer(web, naming, naming.file, IID_OF(IFileEnvelope))) return;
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
  item.indexedName = names_.FirstName(id);
  StockWeb face(id);
  if (!face.EnsureOpen()) return item;
  item.opened = true;
  // The name handler keeps the object's name as its one entry in "Named Objects": the name read
  // there already is the name, and asking the object itself costs a handler of its own.
  item.name = item.indexedName.empty() ? face.GetName() : item.indexedName;
  // The parents, when asked for, are read first: they tell which envelope to ask for.
  const std::optional<bool> categoryObject =
      (parts & kItemCategories) ? CategoryMarked(face) : std::nullopt;
  std::vector<GUID> parentIds;
  const bool parentsRead =
      (parts & kItemCategories) && ReadParentIds(face, categoryObject, parentIds);
  ReadEnvelope(face, item, parentsRead ? &parentIds : nullptr, categoryObject != false);
  if (item.kind == ItemKind::kNone) return item;
  item.parentIds = std::move(parentIds);
  if (parts & kItemDescription) {
    Stringer stringer(face.pelItem.p);
    item.description = stringer.Read(PropID_Description);
  }
  return item;
}
