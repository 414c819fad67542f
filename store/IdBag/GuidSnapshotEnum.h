// GuidSnapshotEnum: an enumerator over a copy of a collection's GUIDs, taken when it is made, so
// later changes of the collection are not seen. It holds a reference to the collection's object.
// HasObject tests the whole copy; made without a collection it yields nothing.
#pragma once

#include <vector>

#include "Common/COM/Face.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/GuidCollections.h"

class GuidSnapshotEnum final : public ComObject<IObjectEnum> {
 public:
  // An enumerator without a collection: HasMore answers S_FALSE at once.
  GuidSnapshotEnum() = default;
  // A copy of ids, in their order; owner (may be NULL) is kept alive while the enumerator lives.
  GuidSnapshotEnum(std::vector<GUID> ids, IUnknown* owner) : ids_(std::move(ids)), owner_(owner) {}

  HRESULT GetNext(GUID* next) override;
  HRESULT HasMore() override;
  HRESULT HasObject(GUID withId) override;
  HRESULT PeekAhead(GUID* peek) override;
  HRESULT IsFinite() override;

 private:
  std::vector<GUID> ids_;
  size_t position_ = 0;
  Face<IUnknown> owner_;
};
