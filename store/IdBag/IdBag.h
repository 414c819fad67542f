// IdBag: the COM class of a sorted GUID set (IIdBag), aggregatable, apartment-threaded.
#pragma once

#include "platform/com/module/com_object.h"
#include "store/IdBag/IdBagSet.h"
#include "store/interfaces/GuidCollections.h"

class IdBag final : public Aggregatable<IIdBag> {
 public:
  // outer: the controlling unknown when made aggregated, else NULL.
  explicit IdBag(IUnknown* outer) : Aggregatable(outer) {}

  HRESULT IsEmpty() override;
  HRESULT GetLength(LONG* numElm) override;
  HRESULT InSet(GUID ID) override;
  HRESULT Insert(GUID ID) override;
  HRESULT Delete(GUID ID) override;
  HRESULT Clear() override;
  HRESULT ListGuids(IObjectEnum** iEnumer) override;

 private:
  IdBagSet set_;
};
