// ValMap: the hash map of the client library. Buckets are chains of associations; associations
// come from blocks of blockSize (10 in every use) recycled through a free list, and all blocks
// and the bucket array are freed as soon as the count returns to 0.
//
// Keys: a GUID (or guid) hashes to its first 32-bit word >> 4; an integer or pointer key to
// the key >> 4 (low 32 bits); a std::string key to the string hash (h = h * 33 + byte, from 0),
// compared byte for byte. Other key types specialise ValMapKeyTraits. The bucket is
// hash % tableSize (17 unless InitHashTable says otherwise); a new association is linked at the
// head of its bucket, and iteration runs bucket by bucket. Lookups compare the stored hash
// before the key.
//
// Values are held by value: a holder value (IPtr, Face, FacePtr) keeps its reference while in
// the map and releases it when removed. Not locked: one thread at a time. Allocation failures
// pass through (std::bad_alloc); the destructor reports and swallows every exception.
#pragma once

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Common/Position.h"
#include "Common/ReportMacros.h"
#include "platform/base/guid.h"
#include "platform/base/types.h"

template <class Key, class Enable = void>
struct ValMapKeyTraits {
  static_assert(
      std::is_integral_v<Key> || std::is_enum_v<Key> || std::is_pointer_v<Key>,
      "ValMap keys are GUIDs, integers or pointers; specialise ValMapKeyTraits for others");
  static uint32_t Hash(const Key& key) {
    uint64_t bits;
    if constexpr (std::is_pointer_v<Key>)
      bits = reinterpret_cast<uintptr_t>(key);
    else if constexpr (sizeof(Key) <= 4)
      bits = static_cast<uint32_t>(key);
    else
      bits = static_cast<uint64_t>(key);
    return static_cast<uint32_t>(bits >> 4);
  }
  static bool Equal(const Key& a, const Key& b) { return a == b; }
};

template <class Key>
struct ValMapKeyTraits<Key, std::enable_if_t<std::is_base_of_v<GUID, Key>>> {
  static uint32_t Hash(const GUID& key) { return key.Data1 >> 4; }
  // Equal when all four 32-bit words are.
  static bool Equal(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
};

template <>
struct ValMapKeyTraits<std::string> {
  static uint32_t Hash(const std::string& key) {
    uint32_t hash = 0;
    for (unsigned char c : key) hash = (hash << 5) + hash + c;
    return hash;
  }
  static bool Equal(const std::string& a, const std::string& b) { return a == b; }
};

template <class Key, class Value>
class ValMap {
 public:
  explicit ValMap(int blockSize = 10) : blockSize_(blockSize > 0 ? blockSize : 10) {}
  ValMap(const ValMap&) = delete;
  ValMap& operator=(const ValMap&) = delete;
  virtual ~ValMap() {
    try {
      RemoveAll();
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught destroying a ValMap.");
    }
  }

  int GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  UINT GetHashTableSize() const { return tableSize_; }
  // Whether the bucket array exists (it does from the first insertion until the map empties).
  bool HasHashTable() const { return buckets_ != nullptr; }
  // Allocation blocks in use (for diagnostics and tests).
  size_t GetBlockCount() const { return blocks_.size(); }

  // Frees the bucket array (the map must be empty) and, with allocate, makes a zeroed one of
  // size buckets; size becomes the table size.
  void InitHashTable(UINT size, bool allocate = true) {
    buckets_.reset();
    if (allocate && size > 0) buckets_ = std::make_unique<Assoc*[]>(size);
    tableSize_ = size > 0 ? size : 17;
  }

  // Copies the value into out; false when the key is absent.
  bool Lookup(const Key& key, Value& out) const {
    UINT bucket;
    uint32_t hash;
    Assoc* a = GetAssocAt(key, bucket, hash);
    if (!a) return false;
    out = a->value;
    return true;
  }

  // The value of the key, made empty when the key was absent.
  Value& operator[](const Key& key) {
    UINT bucket;
    uint32_t hash;
    Assoc* a = GetAssocAt(key, bucket, hash);
    if (a) return a->value;
    if (!buckets_) InitHashTable(tableSize_, true);
    a = NewAssoc(key);
    a->hash = hash;
    a->next = buckets_[bucket];
    buckets_[bucket] = a;
    return a->value;
  }

  void SetAt(const Key& key, const Value& value) { (*this)[key] = value; }

  // false without the key; else the association is unlinked and freed.
  bool RemoveKey(const Key& key) {
    if (!buckets_) return false;
    const uint32_t hash = Traits::Hash(key);
    Assoc** link = &buckets_[hash % tableSize_];
    for (Assoc* a = *link; a; link = &a->next, a = a->next) {
      if (a->hash == hash && Traits::Equal(a->key, key)) {
        *link = a->next;
        FreeAssoc(a);
        return true;
      }
    }
    return false;
  }

  // Releases every value and frees the bucket array and all blocks.
  void RemoveAll() {
    if (buckets_) {
      for (UINT b = 0; b < tableSize_; ++b)
        for (Assoc* a = buckets_[b]; a;) {
          Assoc* next = a->next;
          std::destroy_at(a);
          a = next;
        }
    }
    buckets_.reset();
    count_ = 0;
    freeList_ = nullptr;
    blocks_.clear();
  }

  // BEFORE_START_POSITION when the map has associations, else NULL.
  POSITION GetStartPosition() const { return count_ ? BEFORE_START_POSITION : nullptr; }

  // Iteration: from BEFORE_START_POSITION the first association of the first non-empty bucket;
  // copies its key and value, and moves pos to the next association of the bucket, else to the
  // first of the next non-empty bucket, else to NULL.
  void GetNextAssoc(POSITION& pos, Key& key, Value& value) const {
    Assoc* a = reinterpret_cast<Assoc*>(pos);
    if (pos == BEFORE_START_POSITION) {
      a = nullptr;
      if (buckets_)
        for (UINT b = 0; b < tableSize_ && !a; ++b) a = buckets_[b];
    }
    if (!a) {
      pos = nullptr;
      return;
    }
    Assoc* next = a->next;
    if (!next)
      for (UINT b = a->hash % tableSize_ + 1; b < tableSize_ && !next; ++b) next = buckets_[b];
    pos = reinterpret_cast<POSITION>(next);
    key = a->key;
    value = a->value;
  }

 protected:
  using Traits = ValMapKeyTraits<Key>;

  struct Assoc {
    Assoc* next;
    uint32_t hash;
    Key key;
    Value value;
  };

  // Finds the association of the key; bucket and hash are set in every case.
  Assoc* GetAssocAt(const Key& key, UINT& bucket, uint32_t& hash) const {
    hash = Traits::Hash(key);
    bucket = hash % tableSize_;
    if (!buckets_) return nullptr;
    for (Assoc* a = buckets_[bucket]; a; a = a->next)
      if (a->hash == hash && Traits::Equal(a->key, key)) return a;
    return nullptr;
  }

  Assoc* NewAssoc(const Key& key) {
    if (!freeList_) {
      auto block = std::make_unique<Slot[]>(static_cast<size_t>(blockSize_));
      for (int i = blockSize_ - 1; i >= 0; --i) {
        block[i].nextFree = freeList_;
        freeList_ = &block[i];
      }
      blocks_.push_back(std::move(block));
    }
    Slot* slot = freeList_;
    freeList_ = slot->nextFree;
    Assoc* a;
    try {
      a = std::construct_at(&slot->assoc, Assoc{nullptr, 0, key, Value()});
    } catch (...) {
      slot->nextFree = freeList_;
      freeList_ = slot;
      throw;
    }
    ++count_;
    return a;
  }

  // Releases the value and recycles the association; at count 0 everything is freed.
  void FreeAssoc(Assoc* a) {
    std::destroy_at(a);
    Slot* slot = reinterpret_cast<Slot*>(a);
    slot->nextFree = freeList_;
    freeList_ = slot;
    if (--count_ == 0) RemoveAll();
  }

 private:
  union Slot {
    Slot() : nextFree(nullptr) {}
    ~Slot() {}
    Slot* nextFree;
    Assoc assoc;
  };

  std::unique_ptr<Assoc*[]> buckets_;
  UINT tableSize_ = 17;
  int count_ = 0;
  Slot* freeList_ = nullptr;
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  int blockSize_;
};
