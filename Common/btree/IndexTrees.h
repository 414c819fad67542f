// The two trees of the string-to-GUID index: the object tree (GuidTree), GUID -> ObjectRecord,
// in field-wise GUID order; and the name tree (NameTree), StringKey -> NameRecord, in unsigned
// byte order. A stored entry is its key followed by its record; the key repeats the record's
// GUID or name.
#pragma once

#include "Common/btree/BTreeRoot.h"
#include "Common/btree/IndexTypes.h"
#include "Common/btree/NameRecord.h"
#include "Common/btree/ObjectRecord.h"

struct GuidTreeTraits {
  using Key = GUID;
  using Record = ObjectRecord;
  // The key, the record's GUID and its name count.
  static constexpr uint64_t kMinEntryBytes = 16 + 16 + 4;

  // Data1, then Data2, then Data3 as unsigned numbers, then Data4 byte by byte.
  static int Compare(const GUID& a, const GUID& b) { return CompareGuids(a, b); }
  static void WriteKey(StoredWriter& out, const GUID& key) { out.WriteGuid(key); }
  static GUID ReadKey(StoredReader& in) { return in.ReadGuid(); }
  static bool KeyMatches(const GUID& key, const ObjectRecord& record) { return key == record.Id(); }
};

struct NameTreeTraits {
  using Key = StringKey;
  using Record = NameRecord;
  // The key's length, the record's name length, its set version and its GUID count.
  static constexpr uint64_t kMinEntryBytes = 4 + 4 + 4 + 4;

  static int Compare(const StringKey& a, const StringKey& b) { return CompareStringKeys(a, b); }
  static void WriteKey(StoredWriter& out, const StringKey& key) { WriteStoredString(out, key); }
  static StringKey ReadKey(StoredReader& in) { return StringKey(ReadStoredString(in)); }
  static bool KeyMatches(const StringKey& key, const NameRecord& record) {
    return key == record.Name();
  }
};

using GuidTree = BTreeRoot<GuidTreeTraits>;
using NameTree = BTreeRoot<NameTreeTraits>;
