// CacheEntry: one category of the category cache (ICacheEntry): its GUID and name, its parents and
// subcategories as sorted GUID sets, its objects in the server's order, its suggested rights and
// its icon. Made by its cache (ArkCache) from a server category or from a stored record.
//
// An entry reaches its cache only through the cache's link, which the cache empties when it goes:
// an entry or enumerator that a client still holds afterwards answers without touching it.
// Entries live on the thread of their cache; only the reference count is interlocked.
#pragma once

#include <memory>
#include <string>

#include "platform/com/module/com_object.h"
#include "store/IdBag/IdBagSet.h"
#include "userarks/Shelfkeeper/CacheRecords.h"
#include "userarks/Shelfkeeper/ObjectList.h"
#include "userarks/interfaces/UIArks.h"

class ArkCache;

// The way from entries and enumerators to their cache; `cache` is NULL once the cache is gone.
struct CacheLink {
  ArkCache* cache = nullptr;
};
using CacheLinkPtr = std::shared_ptr<CacheLink>;

class CacheEntry final : public ComObject<ICacheEntry> {
 public:
  // The version of the stored record, the only one written and read.
  static constexpr LONG kRecordVersion = 2;
  // The list format of the stored parent and subcategory sets.
  static constexpr LONG kSetFormat = 1;

  // An entry with its starting values (no name, GUID_NULL, empty sets, no object list, no rights)
  // and no reference.
  explicit CacheEntry(CacheLinkPtr link) : link_(std::move(link)) {}

  // IUnknown: E_INVALIDARG for a NULL out-pointer.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  // ICacheEntry
  HRESULT GetName(char** out) override;
  HRESULT GetID(GUID* out) override;
  HRESULT GetCategory(ICategory** out) override;
  HRESULT ListSubcats(ICacheEntryEnum** out) override;
  HRESULT ListParents(ICacheEntryEnum** out) override;
  HRESULT HasObjects() override;
  HRESULT ListObjects(IGuidList** out) override;
  HRESULT GetRights(SuggestedRights* out) override;
  HRESULT GetIcon(GUID* out) override;

  // The steps that read the category itself, in order: its GUID and name, its parents, its
  // objects (a new list), its suggested rights, its icon. Each step is guarded: an exception is
  // reported, the step's fields keep what they held, and the next step runs. The subcategories
  // are walked by the cache (ArkCache::Build), so that every entry of a subtree is built once.
  // Sets are only added to. Nothing for a NULL category.
  void Rebuild(ICategory* category);
  // The rights and the icon steps alone (after a change of those properties).
  void RebuildAccessRights();
  void RebuildIconProperties();

  // Adds the object unless it is listed (making the list when there is none); removes it.
  void AddObject(const GUID& id);
  void RemoveObject(const GUID& id);

  // The stored record (docs/formats/ark-cache.md).
  void Write(RecordWriter& out) const;
  // Reads a record into an entry with its starting values. Throws BrokenCacheRecord (the entry is
  // then to be dropped) for a record cut short, a count that the bytes left cannot hold, or a
  // version or set format other than the ones written.
  void Read(RecordReader& in);

  const GUID& Id() const { return id_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  IdBagSet& Parents() { return parents_; }
  IdBagSet& Subcats() { return subcats_; }
  const IdBagSet& Parents() const { return parents_; }
  const IdBagSet& Subcats() const { return subcats_; }
  // NULL when the entry has no object list.
  const ObjectList* Objects() const { return objects_.get(); }
  bool HasRights() const { return hasRights_; }
  const SuggestedRights& Rights() const { return rights_; }
  const GUID& Icon() const { return icon_; }

 private:
  enum class Walked { kParents, kSubcats };
  HRESULT NewEnum(Walked which, ICacheEntryEnum** out);

  CacheLinkPtr link_;
  GUID id_ = GUID_NULL;
  IdBagSet parents_;
  IdBagSet subcats_;
  std::unique_ptr<ObjectList> objects_;
  bool hasRights_ = false;
  SuggestedRights rights_{};
  GUID icon_ = GUID_NULL;
  std::string name_;
};
