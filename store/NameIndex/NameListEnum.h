// NameListEnum: the names of one object (IStringEnum), newest first, as they were when the
// enumerator was made: later changes of the index are not seen.
#pragma once

#include <string>
#include <vector>

#include "store/NameIndex/EnumObject.h"
#include "store/interfaces/StringToGuidMap.h"

class NameListEnum final : public EnumObject<IStringEnum> {
 public:
  template <class Names>
  explicit NameListEnum(const Names& names) : names_(names.begin(), names.end()) {}

  HRESULT GetNext(LPSTR* out) override;
  HRESULT HasMore() override;
  HRESULT HasObject(LPCSTR name) override;
  HRESULT PeekAhead(LPSTR* out) override;
  HRESULT IsFinite() override;

 private:
  std::vector<std::string> names_;
  size_t position_ = 0;
};
