// GuidHandler: GUIDs and GUID collections (arrays, sorted sets, ordered lists) in the properties
// of the bound object, and GUIDs and GUID lists in any stream. The contract is IGuidHandler's
// (store/interfaces/TypedHandlers.h).
#pragma once

#include <vector>

#include "store/CoreKinds/PelHandler.h"
#include "store/interfaces/TypedHandlers.h"

class GuidHandler final : public PelHandler<IGuidHandler> {
 public:
  explicit GuidHandler(IUnknown* outer) : PelHandler(outer) {}

  HRESULT GuidFromProp(GUID PropID, GUID* IntoHere) override;
  HRESULT GuidToProp(GUID PropID, GUID FromHere) override;
  HRESULT GuidFromStream(IStream* Stm, GUID* IntoHere) override;
  HRESULT GuidToStream(IStream* Stm, GUID FromHere) override;
  HRESULT ReadArray(GUID PropID, GuidArray* theSet) override;
  HRESULT WriteArray(GUID PropID, GuidArray* theSet) override;
  HRESULT ReadSet(GUID PropID, IIdBag** iSet) override;
  HRESULT WriteSet(GUID PropID, IIdBag* iSet) override;
  HRESULT AddToSet(GUID PropID, GUID theID) override;
  HRESULT RemoveFromSet(GUID PropID, GUID theID) override;
  HRESULT ReadList(GUID PropID, IGuidList** iSet) override;
  HRESULT WriteList(GUID PropID, IGuidList* iSet) override;
  HRESULT ListToStream(IStream* iStm, IGuidList* iGuids) override;
  HRESULT ListFromStream(IStream* iStm, IGuidList* iGuids) override;

 private:
  // The GUIDs an enumerator yields, at most `limit` of them, while HasMore answers S_OK.
  static std::vector<GUID> Drain(IObjectEnum* guids, LONG limit);
  HRESULT WriteGuids(const GUID& PropID, std::vector<GUID>& guids);
  // Writes the GUIDs that a set's or list's enumerator gives, in its order.
  template <class I>
  HRESULT WriteCollection(const GUID& PropID, I* collection);
};
