// A stand-in for what the picker's tree reads: a category tree held in the test (names,
// subcategories, objects, rights and icons), served as cache entries for the categories the
// cache holds and as records for every category and object, with counts of what was asked; and
// timers and a listener that record what the tree does.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/COM/CoTaskString.h"
#include "Common/COM/Face.h"
#include "picker/ArkChooser/ArkTreeCore.h"
#include "picker/ArkChooser/CacheSnapshot.h"
#include "platform/com/module/com_object.h"
#include "platform/com/remoting.h"

namespace pickertest {

// Categories are linked by id alone, from parent to child. One id can stand under several parents,
// and an id in subcats need not have an entry of its own; walks and lookups cope with that when
// they reach it.
struct FakeCategory {
  std::string name;
  std::vector<GUID> subcats;
  std::vector<GUID> objects;
  // While this is false, FakeEntry::GetRights still writes the rights but answers S_FALSE, and the
  // record carries rightsKnown false.
  bool hasRights = false;
  SuggestedRights rights{};
  GUID icon = GUID_NULL;
};

struct FakeObject {
  std::string name;
  LONG type = kTypeNoFile;
};

// The data the entries and the source read, shared with the test.
struct FakeData {
  std::map<GUID, FakeCategory, GuidLess> categories;
  std::map<GUID, FakeObject, GuidLess> objects;
  // Categories the cache does not hold (yet).
  std::set<GUID, GuidLess> uncached;
  // How often each category's subcategories were listed from its entry.
  std::map<GUID, int, GuidLess> subcatListings;
  // Raised on each GetCacheEntry call, misses included. A subtree read that succeeds leaves it
  // alone; one that falls back to a single entry raises it.
  int entriesAsked = 0;
  int categoriesAsked = 0;
  int objectsAsked = 0;
  // AttachSinks fails this many more times.
  int attachFailures = 0;
  int attaches = 0;
  int detaches = 0;
  IUnknown* sink = nullptr;  // the sink advised last (no reference)
  // The walks never end, as from a broken peer: past their ids the walks of subcategories (and
  // of parents) answer HasMore S_OK and pass over an uncached id (E_UNEXPECTED) for ever, and the
  // walks of objects repeat their last id.
  bool endlessWalks = false;
  // Separate from endlessWalks, so that a test can break the way up through ListParents while the
  // walks down still end.
  bool endlessParents = false;
  // Where the source reads whole subtrees (CacheSnapshot::Read); none: entry by entry.
  Face<ICacheSubtree> subtrees;

  // An uncached category still has its record: GetCacheEntry gives a null entry for it while
  // CategoryInfo answers in full.
  bool Cached(const GUID& id) const { return categories.count(id) && !uncached.count(id); }
};

class FakeEntry;

// The ids are copied when the walk is made, but whether each is cached is looked up as the walk
// reaches it. A change to uncached during a walk therefore shows; a change to the parent's subcats
// does not.
class FakeEntryEnum final : public ComObject<ICacheEntryEnum> {
 public:
  FakeEntryEnum(std::shared_ptr<FakeData> data, std::vector<GUID> ids, bool endless)
      : data_(std::move(data)), ids_(std::move(ids)), endless_(endless) {}
  HRESULT GetNext(ICacheEntry** out) override;
  // Tells only that ids are left, not that the next one can be had. With ids {A, B} and B
  // uncached, it answers S_OK after A, GetNext then fails with E_UNEXPECTED, and after that it
  // answers S_FALSE.
  HRESULT HasMore() override { return at_ < ids_.size() || endless_ ? S_OK : S_FALSE; }
  // Searches the whole list, whatever the position of the walk, which it does not move.
  HRESULT HasObject(GUID id) override {
    for (const GUID& held : ids_)
      if (held == id) return S_OK;
    return S_FALSE;
  }
  HRESULT PeekAhead(ICacheEntry**) override { return E_NOTIMPL; }
  HRESULT IsFinite() override { return S_FALSE; }

 private:
  std::shared_ptr<FakeData> data_;
  std::vector<GUID> ids_;
  bool endless_;
  size_t at_ = 0;
};

// A GUID list of the objects, as far as the tree reads it.
class FakeGuidList final : public ComObject<IGuidList> {
 public:
  explicit FakeGuidList(std::vector<GUID> ids, bool endless = false)
      : ids_(std::move(ids)), endless_(endless) {}
  HRESULT IsEmpty() override { return ids_.empty() ? S_OK : S_FALSE; }
  HRESULT IsDirty() override { return S_FALSE; }
  HRESULT SetDirty(char) override { return S_OK; }
  HRESULT GetLength(LONG* n) override {
    *n = static_cast<LONG>(ids_.size());
    return S_OK;
  }
  HRESULT InSet(GUID id) override {
    for (const GUID& held : ids_)
      if (held == id) return S_OK;
    return S_FALSE;
  }
  HRESULT GetAt(LONG, GUID*) override { return E_NOTIMPL; }
  HRESULT IndexOf(GUID, LONG*) override { return E_NOTIMPL; }
  HRESULT AddTail(GUID) override { return E_NOTIMPL; }
  HRESULT AddHead(GUID) override { return E_NOTIMPL; }
  HRESULT AddBefore(LONG, GUID) override { return E_NOTIMPL; }
  HRESULT AddList(LONG, IGuidList*) override { return E_NOTIMPL; }
  HRESULT AddSet(LONG, IIdBag*) override { return E_NOTIMPL; }
  HRESULT AddFromEnum(LONG, IObjectEnum*) override { return E_NOTIMPL; }
  HRESULT MoveGuid(GUID, LONG) override { return E_NOTIMPL; }
  HRESULT DeleteHead() override { return E_NOTIMPL; }
  HRESULT DeleteTail() override { return E_NOTIMPL; }
  HRESULT DeleteAt(LONG) override { return E_NOTIMPL; }
  HRESULT DeleteGuids(IObjectEnum*) override { return E_NOTIMPL; }
  HRESULT DeleteGuid(GUID) override { return E_NOTIMPL; }
  HRESULT Clear() override { return E_NOTIMPL; }
  HRESULT Reverse() override { return E_NOTIMPL; }
  // Defined below FakeIds, since it has to construct one.
  HRESULT ListGuids(IObjectEnum** out) override;

 private:
  std::vector<GUID> ids_;
  bool endless_ = false;
};

// Ends with S_FALSE, unlike the walk over cache entries, which ends with PEL_E_ENDOFENUM.
class FakeIds final : public ComObject<IObjectEnum> {
 public:
  explicit FakeIds(std::vector<GUID> ids, bool endless = false)
      : ids_(std::move(ids)), endless_(endless) {}
  HRESULT GetNext(GUID* next) override {
    if (at_ >= ids_.size()) {
      // An endless walk over {A, B} gives A, B, B, B and so on. An empty list has no last id to
      // repeat, so GetNext answers S_FALSE there even though HasMore keeps answering S_OK.
      if (!endless_ || ids_.empty()) return S_FALSE;
      *next = ids_.back();
      return S_OK;
    }
    *next = ids_[at_++];
    return S_OK;
  }
  HRESULT HasMore() override { return at_ < ids_.size() || endless_ ? S_OK : S_FALSE; }
  HRESULT HasObject(GUID) override { return E_NOTIMPL; }
  HRESULT PeekAhead(GUID*) override { return E_NOTIMPL; }
  HRESULT IsFinite() override { return S_FALSE; }

 private:
  std::vector<GUID> ids_;
  bool endless_ = false;
  size_t at_ = 0;
};

inline HRESULT FakeGuidList::ListGuids(IObjectEnum** out) {
  *out = new FakeIds(ids_, endless_);
  (*out)->AddRef();
  return S_OK;
}

class FakeEntry final : public ComObject<ICacheEntry> {
 public:
  FakeEntry(std::shared_ptr<FakeData> data, const GUID& id) : data_(std::move(data)), id_(id) {}
  // Read from the shared data on each call, so an entry handed out earlier shows later changes.
  // The category must stay in the map as long as its entry is used: at() throws once it is gone.
  const FakeCategory& Category() const { return data_->categories.at(id_); }

  HRESULT GetName(char** out) override {
    *out = CoTaskString(Category().name).CopyToTaskMem();
    return S_OK;
  }
  HRESULT GetID(GUID* out) override {
    *out = id_;
    return S_OK;
  }
  HRESULT GetCategory(ICategory**) override { return E_NOTIMPL; }
  HRESULT ListSubcats(ICacheEntryEnum** out) override {
    // Counted when the walk is asked for, not per id taken from it; the first listing creates the
    // counter at 0.
    ++data_->subcatListings[id_];
    *out = new FakeEntryEnum(data_, Category().subcats, data_->endlessWalks);
    (*out)->AddRef();
    return S_OK;
  }
  HRESULT ListParents(ICacheEntryEnum** out) override {
    // No links upwards are stored, so the parents are found by scanning every category, and come
    // in GuidLess order. Uncached parents are listed too; GetNext then answers E_UNEXPECTED for
    // them.
    std::vector<GUID> parents;
    for (const auto& [id, category] : data_->categories)
      for (const GUID& child : category.subcats)
        if (child == id_) parents.push_back(id);
    *out = new FakeEntryEnum(data_, parents, data_->endlessParents);
    (*out)->AddRef();
    return S_OK;
  }
  HRESULT HasObjects() override { return Category().objects.empty() ? S_FALSE : S_OK; }
  HRESULT ListObjects(IGuidList** out) override {
    *out = new FakeGuidList(Category().objects, data_->endlessWalks);
    (*out)->AddRef();
    return S_OK;
  }
  HRESULT GetRights(SuggestedRights* out) override {
    *out = Category().rights;
    return Category().hasRights ? S_OK : S_FALSE;
  }
  HRESULT GetIcon(GUID* out) override {
    *out = Category().icon;
    return S_OK;
  }

 private:
  std::shared_ptr<FakeData> data_;
  GUID id_;
};

inline HRESULT FakeEntryEnum::GetNext(ICacheEntry** out) {
  // Past the last id an endless walk keeps failing while HasMore says S_OK, so a caller that skips
  // failed entries needs a limit of its own to get out.
  if (at_ >= ids_.size()) return endless_ ? E_UNEXPECTED : PEL_E_ENDOFENUM;
  // The position moves on before the cache is checked, so an uncached id costs one failed call and
  // the next call gives the id after it. Checked first, the walk would stick at that id.
  const GUID id = ids_[at_++];
  if (!data_->Cached(id)) return E_UNEXPECTED;
  *out = new FakeEntry(data_, id);
  (*out)->AddRef();
  return S_OK;
}

class FakeSource final : public ArkTreeSource {
 public:
  explicit FakeSource(std::shared_ptr<FakeData> data) : data_(std::move(data)) {}

  void SetRoot(const GUID&) override {}
  Face<ICacheEntry> GetCacheEntry(const GUID& id) override {
    ++data_->entriesAsked;
    Face<ICacheEntry> entry;
    if (data_->Cached(id)) entry = new FakeEntry(data_, id);
    return entry;
  }
  // Without a subtree reader, or when the snapshot cannot be read, this comes down to the single
  // entry, whose subcategories are then walked one by one.
  Face<ICacheEntry> GetCacheSubtree(const GUID& id, bool objects) override {
    if (!data_->subtrees.p) return GetCacheEntry(id);
    if (auto snapshot = CacheSnapshot::Read(data_->subtrees.p, id, objects))
      return CacheSnapshot::EntryOf(snapshot, id);
    return GetCacheEntry(id);
  }
  // Looks at categories alone and ignores uncached; nullopt means that the category does not exist
  // at all.
  std::optional<ItemInfo> CategoryInfo(const GUID& id) override {
    ++data_->categoriesAsked;
    auto found = data_->categories.find(id);
    if (found == data_->categories.end()) return std::nullopt;
    ItemInfo info;
    info.id = id;
    info.kind = kKindCategory;
    info.type = kTypeCategory;
    info.name = found->second.name;
    info.rightsKnown = found->second.hasRights;
    info.rights = found->second.rights;
    info.iconId = found->second.icon;
    // Follows the objects alone: a category with two subcategories and no objects gives false.
    info.hasChildren = !found->second.objects.empty();
    return info;
  }
  // An unknown id still gets a record, with its id and kind set and the name and type left at
  // ItemInfo's defaults.
  ItemInfo ObjectInfo(const GUID& id) override {
    ++data_->objectsAsked;
    ItemInfo info;
    info.id = id;
    info.kind = kKindObject;
    auto found = data_->objects.find(id);
    if (found != data_->objects.end()) {
      info.name = found->second.name;
      info.type = found->second.type;
    }
    return info;
  }
  Face<ICategory> GetCategory(const GUID&) override { return Face<ICategory>(); }
  std::vector<GUID> ObjectParents(const GUID& object) override {
    std::vector<GUID> parents;
    for (const auto& [id, category] : data_->categories)
      for (const GUID& held : category.objects)
        if (held == object) parents.push_back(id);
    return parents;
  }
  bool AttachSinks(IUnknown* sink) override {
    // Failed attempts count as well. With attachFailures at 2, two calls return false and the
    // third stores the sink, leaving attaches at 3.
    ++data_->attaches;
    if (data_->attachFailures > 0) {
      --data_->attachFailures;
      return false;
    }
    data_->sink = sink;
    return true;
  }
  // Counts each call, whether or not a sink was attached.
  void DetachSinks() override {
    ++data_->detaches;
    data_->sink = nullptr;
  }

 private:
  std::shared_ptr<FakeData> data_;
};

// Timers armed now, with their periods.
class FakeTimers final : public ArkTreeTimers {
 public:
  // Arming an armed id replaces its period. Nothing here fires: the map just shows what would be
  // running.
  void Arm(UINT_PTR id, UINT ms) override { armed[id] = ms; }
  void Kill(UINT_PTR id) override { armed.erase(id); }
  bool IsArmed(UINT_PTR id) const { return armed.count(id) != 0; }
  std::map<UINT_PTR, UINT> armed;
};

// Counts of what the view would hear.
class CountingListener final : public ArkTreeListener {
 public:
  void BeforeInsert(const ArkNode*, int) override { ++inserts; }
  void BeforeRemove(const ArkNode*, int) override { ++removes; }
  void BeforeMove(const ArkNode*, int, int) override { ++moves; }
  void BeforeReset() override { ++resets; }
  void ItemChanged(const ArkNode*) override { ++changes; }
  void CaretMoved(const ArkNode* node) override { caret = node; }
  void Expand(const ArkNode* node) override { expanded = node; }
  void EnsureVisible(const ArkNode* node) override { shown = node; }
  void LiveChanged(bool now) override { live = now; }

  int inserts = 0, removes = 0, moves = 0, resets = 0, changes = 0;
  // The three node pointers keep the last node reported and are not cleared when it is removed, so
  // after a removal or reset compare them but do not follow them.
  const ArkNode* caret = nullptr;
  const ArkNode* expanded = nullptr;
  const ArkNode* shown = nullptr;
  bool live = false;
};

}  // namespace pickertest
