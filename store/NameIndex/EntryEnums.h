// The enumerators of the whole index: every name with its GUIDs (NameEntryEnum) and every object
// with its names (ObjectEntryEnum). Each holds a reference to every record that was mapped when
// it was made and walks them in key order, skipping a record whose mappings have all gone since;
// each entry is made from its record as it is when the walk reaches it.
#pragma once

#include <vector>

#include "Common/COM/FacePtr.h"
#include "Common/btree/NameRecord.h"
#include "Common/btree/ObjectRecord.h"
#include "store/NameIndex/EnumObject.h"
#include "store/interfaces/StringToGuidMap.h"

class NameEntryEnum final : public EnumObject<INameEntryEnum> {
 public:
  explicit NameEntryEnum(std::vector<FacePtr<NameRecord>> records) : records_(std::move(records)) {}

  // The name (NULL when no memory is left for it) and a NameIdsEnum over its live set.
  HRESULT GetNext(NameEntry* entry) override;
  HRESULT HasMore() override;
  HRESULT IsFinite() override;

 private:
  // Moves past the records that are empty now; false at the end.
  bool SkipUnmapped();

  std::vector<FacePtr<NameRecord>> records_;
  size_t position_ = 0;
};

class ObjectEntryEnum final : public EnumObject<IObjectEntryEnum> {
 public:
  explicit ObjectEntryEnum(std::vector<FacePtr<ObjectRecord>> records)
      : records_(std::move(records)) {}

  // The GUID and a NameListEnum over its names as they are now.
  HRESULT GetNext(ObjectEntry* entry) override;
  HRESULT HasMore() override;
  HRESULT IsFinite() override;

 private:
  bool SkipUnmapped();

  std::vector<FacePtr<ObjectRecord>> records_;
  size_t position_ = 0;
};
