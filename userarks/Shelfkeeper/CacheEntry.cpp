/*
 * Serves one category's name, sets, objects, rights and icon from memory; GetCategory is the call
 * that goes back to the server for the category itself. Rebuild fills the fields from a server
 * category, and Read fills them from a record that Write made. ListObjects hands out a copy, while
 * the enumerators point into this entry's own sets and hold the entry alive. Write and Read must
 * keep the same field order, since the record carries no field tags.
 */
#include "userarks/Shelfkeeper/CacheEntry.h"

#include "Common/COM/CoTaskString.h"
#include "Common/COM/Interface.h"
#include "Common/ReportMacros.h"
#include "client/AccessRights.h"
#include "client/PelServices.h"
#include "client/ResourceProperty.h"
#include "userarks/Shelfkeeper/CacheEntryEnum.h"

namespace {

// Runs one rebuild step; an exception is reported with the step's text and swallowed.
template <class Step>
void Guarded(const char* report, Step step) {
  try {
    step();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("%s", report);
  }
}

// Every GUID the enumerator yields, until it ends or fails.
template <class Add>
void ForEachId(IObjectEnum* ids, Add add) {
  GUID id;
  while (ids->HasMore() == S_OK && SUCCEEDED(ids->GetNext(&id))) add(id);
}

void WriteSet(RecordWriter& out, const IdBagSet& set) {
  out.Long(CacheEntry::kSetFormat);
  out.Long(static_cast<LONG>(set.Size()));
  for (const GUID& id : set) out.Guid(id);
}

void ReadSet(RecordReader& in, IdBagSet& set) {
  in.Expect(CacheEntry::kSetFormat, "a set format that is not understood");
  // Count refuses a number that the remaining bytes cannot hold: with 40 bytes left, 40 / 16
  // allows 2 GUIDs, so a stored 3 throws before anything is inserted.
  for (size_t n = in.Count(sizeof(GUID)); n > 0; --n) set.Insert(in.Guid());
}

}  // namespace

HRESULT CacheEntry::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  return ComObject::QueryInterface(iid, ppv);
}

HRESULT CacheEntry::GetName(char** out) {
  if (!out) {
    REPORT_FAILURE("CacheEntry GetName() invalid destination");
    return E_INVALIDARG;
  }
  *out = CoTaskString(name_).CopyToTaskMem();
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CacheEntry::GetID(GUID* out) {
  if (!out) return E_INVALIDARG;
  *out = id_;
  return S_OK;
}

// The exchange empties the local holder as it fills *out, so the reference passes to the caller
// instead of being released on return.
HRESULT CacheEntry::GetCategory(ICategory** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    // A services object of its own: a server reference kept by the entry would hold the server.
    Interface<ICategory> category = PelServices().GetCategory(id_);
    if (category.IsEmpty()) return PEL_E_NOSUCHCATEGORY_LOOKUP;
    *out = std::exchange(category.p, nullptr);
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CacheEntry::NewEnum(Walked which, ICacheEntryEnum** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    auto* walk = new CacheEntryEnum(link_, this, which == Walked::kParents ? &parents_ : &subcats_);
    IUnknown* identity = walk->NonDelegatingUnknown();
    // The enumerator starts with no reference, so this one keeps it alive across QueryInterface.
    // On success the count goes 1, 2, 1 and the caller owns what is left; on failure it goes 1, 0
    // and the Release frees the enumerator.
    identity->AddRef();
    HRESULT hr = walk->QueryInterface(IID_OF(ICacheEntryEnum), reinterpret_cast<void**>(out));
    identity->Release();
    if (FAILED(hr)) {
      *out = nullptr;
      return E_UNEXPECTED;
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CacheEntry::ListSubcats(ICacheEntryEnum** out) { return NewEnum(Walked::kSubcats, out); }

HRESULT CacheEntry::ListParents(ICacheEntryEnum** out) { return NewEnum(Walked::kParents, out); }

// S_FALSE stands for an empty list as well as for none at all; ListObjects tells them apart, with
// an empty copy for the first and E_UNEXPECTED for the second.
HRESULT CacheEntry::HasObjects() { return objects_ && !objects_->IsEmpty() ? S_OK : S_FALSE; }

HRESULT CacheEntry::ListObjects(IGuidList** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    if (!objects_) return E_UNEXPECTED;
    IGuidList* copy = PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
    if (!copy) return E_FAIL;
    for (const GUID& id : objects_->Ids()) copy->AddTail(id);
    *out = copy;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CacheEntry::GetRights(SuggestedRights* out) {
  if (!out) return E_INVALIDARG;
  *out = rights_;
  return hasRights_ ? S_OK : S_FALSE;
}

HRESULT CacheEntry::GetIcon(GUID* out) {
  if (!out) return E_INVALIDARG;
  *out = icon_;
  return S_OK;
}

void CacheEntry::Rebuild(ICategory* category) {
  if (!category) return;
  Guarded("An undescribed exception was caught Rebuilding Standard Properties.", [&] {
    GUID id;
    // Has to come before the rights and icon steps, which look their properties up under id_. When
    // GetID fails, they use the id_ the entry already had.
    if (SUCCEEDED(category->GetID(&id))) id_ = id;
    CoTaskString name;
    if (SUCCEEDED(category->GetName(&name.taskMem))) {
      name.AdoptTaskMem();
      name_ = name.text;
    }
  });
  Guarded("An undescribed exception was caught Rebuilding Parent Categories.", [&] {
    Face<IObjectEnum> ids;
    if (FAILED(category->ListParentSet(&ids.p))) ids.p = nullptr;
    if (ids.p) ForEachId(ids, [&](const GUID& id) { parents_.Insert(id); });
  });
  Guarded("An undescribed exception was caught Rebuilding Object list.", [&] {
    Face<IObjectEnum> ids;
    if (FAILED(category->ListDecreed(&ids.p))) ids.p = nullptr;
    // Filled aside and moved in at the end, so an exception halfway leaves the old list in place.
    // When ListDecreed merely fails, an empty list replaces the old one.
    auto list = std::make_unique<ObjectList>();
    if (ids.p) ForEachId(ids, [&](const GUID& id) { list->Add(id); });
    objects_ = std::move(list);
  });
  RebuildAccessRights();
  RebuildIconProperties();
}

void CacheEntry::RebuildAccessRights() {
  Guarded("An undescribed exception was caught Rebuilding Access Rights.", [&] {
    AccessRights rights(id_);
    hasRights_ = rights.IsLoaded() && rights.HasRights();
    rights_ = rights.Rights();
  });
}

void CacheEntry::RebuildIconProperties() {
  Guarded("An undescribed exception was caught Rebuilding Icon Properties.",
          [&] { icon_ = ResourceProperty(id_).GetResourceID(ResTypeID_Icon); });
}

void CacheEntry::AddObject(const GUID& id) {
  if (!objects_) objects_ = std::make_unique<ObjectList>();
  objects_->Add(id);
}

void CacheEntry::RemoveObject(const GUID& id) {
  if (objects_) objects_->Remove(id);
}

// A record takes 61 bytes plus what varies: a 5-byte name, no rights, one parent, no subcategories
// and two objects make 61 + 5 + 16 + 32 = 114; rights add 20. ArkCache::ReadImage relies on that
// minimum, so a change of layout touches its kSmallestRecord too.
void CacheEntry::Write(RecordWriter& out) const {
  out.Long(kRecordVersion);
  out.Long(static_cast<LONG>(name_.size()));
  out.Raw(name_.data(), name_.size());
  out.Guid(id_);
  out.Guid(icon_);
  out.Byte(hasRights_ ? 1 : 0);
  if (hasRights_) {
    out.Guid(rights_.ownerID);
    out.Long(rights_.rights);
  }
  WriteSet(out, parents_);
  WriteSet(out, subcats_);
  // No list and an empty list are both stored as 0, and Read makes an empty list of either.
  const LONG count = objects_ ? static_cast<LONG>(objects_->Size()) : 0;
  out.Long(count);
  if (objects_)
    for (const GUID& id : objects_->Ids()) out.Guid(id);
}

void CacheEntry::Read(RecordReader& in) {
  in.Expect(kRecordVersion, "an entry version that is not understood");
  name_ = in.Text(in.Count(1));
  id_ = in.Guid();
  icon_ = in.Guid();
  hasRights_ = in.Byte() != 0;
  if (hasRights_) {
    rights_.ownerID = in.Guid();
    rights_.rights = in.Long();
  }
  ReadSet(in, parents_);
  ReadSet(in, subcats_);
  auto list = std::make_unique<ObjectList>();
  size_t count = in.Count(sizeof(GUID));
  list->Reserve(count);
  for (; count > 0; --count) list->Add(in.Guid());
  objects_ = std::move(list);
}
