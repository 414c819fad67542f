// NameIdsEnum: the GUIDs mapped to one name (IObjectEnum), in ascending GUID order. It holds a
// reference to the name's record and walks its live set: its position is the last GUID yielded,
// so a GUID mapped behind the position is still yielded and one unmapped before it is reached is
// not. Once the name is unmapped altogether its record is empty and the walk ends.
#pragma once

#include <optional>

#include "Common/COM/FacePtr.h"
#include "Common/btree/NameRecord.h"
#include "store/NameIndex/EnumObject.h"
#include "store/interfaces/GuidCollections.h"

class NameIdsEnum final : public EnumObject<IObjectEnum> {
 public:
  explicit NameIdsEnum(FacePtr<NameRecord> record) : record_(std::move(record)) {}

  HRESULT GetNext(GUID* next) override;
  HRESULT HasMore() override;
  // S_OK when the name's set holds withId now, else S_FALSE.
  HRESULT HasObject(GUID withId) override;
  HRESULT PeekAhead(GUID* peek) override;
  HRESULT IsFinite() override;

 private:
  // The GUID at the position; NULL at the end.
  const GUID* Current() const;

  FacePtr<NameRecord> record_;
  std::optional<GUID> passed_;  // the last GUID yielded
};
