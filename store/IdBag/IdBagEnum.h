// The enumerator of an IdBag: walks the live set in ascending order, holding a reference to the
// bag. Its position is the last GUID yielded, so changes of the set while it is in use are safe:
// it yields the smallest GUID above that one each time.
#pragma once

#include <optional>

#include "Common/COM/Face.h"
#include "platform/com/module/com_object.h"
#include "store/IdBag/IdBagSet.h"
#include "store/interfaces/GuidCollections.h"

class IdBagEnum final : public ComObject<IObjectEnum> {
 public:
  // set: the bag's set, which lives as long as the bag; NULL makes an enumerator without a
  // collection, which yields nothing.
  IdBagEnum(IIdBag* bag, const IdBagSet* set) : bag_(bag), set_(set) {}

  HRESULT GetNext(GUID* next) override;
  HRESULT HasMore() override;
  HRESULT HasObject(GUID withId) override;  // E_NOTIMPL
  HRESULT PeekAhead(GUID* peek) override;
  HRESULT IsFinite() override;

 private:
  // The GUID at the position; NULL at the end.
  const GUID* Current() const;

  Face<IIdBag> bag_;
  const IdBagSet* set_;
  std::optional<GUID> passed_;  // the last GUID yielded
};
