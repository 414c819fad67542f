// IndexEnum: the enumerator of a property set's property or subset index, over a private copy
// of the list taken when it is made.
#pragma once

#include <vector>

#include "platform/com/module/com_object.h"
#include "store/interfaces/GuidCollections.h"

class IndexEnum final : public ComObject<IObjectEnum> {
 public:
  explicit IndexEnum(std::vector<GUID> ids) : ids_(std::move(ids)) {}

  HRESULT GetNext(GUID* next) override;
  HRESULT HasMore() override;
  // E_NOTIMPL.
  HRESULT HasObject(GUID withId) override;
  HRESULT PeekAhead(GUID* peek) override;
  HRESULT IsFinite() override;

 private:
  std::vector<GUID> ids_;
  size_t position_ = 0;
};
