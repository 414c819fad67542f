// GuidIndex: one index list of a property set (its properties or its subsets): GUIDs in
// ascending GUID order (CompareGuids), each once, with a changed flag.
//
// Stored form (little-endian): 32-bit version (1), 32-bit count N, then N GUIDs of 16 bytes each
// in their memory layout (Data1, Data2, Data3, Data4), in ascending order.
#pragma once

#include <string>
#include <vector>

#include "platform/base/guid.h"
#include "platform/com/stream.h"

class GuidIndex {
 public:
  static constexpr DWORD kVersion = 1;

  // Adds id at its place; false when it is there already. A change raises the flag.
  bool Insert(const GUID& id);
  // Removes id; false when it is absent. A change raises the flag.
  bool Remove(const GUID& id);
  bool Contains(const GUID& id) const;
  // Empties the list and lowers the flag.
  void Reset();

  bool Changed() const { return changed_; }
  void SetChanged(bool changed) { changed_ = changed; }
  bool Empty() const { return ids_.empty(); }
  const std::vector<GUID>& Ids() const { return ids_; }

  // The stored form of the list; lowers the flag.
  std::string Store();
  // Replaces the list with the one stored in the stream (read from its start) and lowers the flag.
  // A version other than 1 gives an empty list. STG_E_DOCFILECORRUPT when the stream is shorter
  // than its header or holds fewer GUIDs than its count says; the stream's failure when a read
  // fails (reported). Nothing is allocated beyond the stream's size; on failure the list is empty.
  HRESULT Load(IStream* stream);

 private:
  std::vector<GUID> ids_;
  bool changed_ = false;
};
