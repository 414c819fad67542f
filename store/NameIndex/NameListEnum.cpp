/*
 * Walks its own list of names by index; GetNext and PeekAhead differ only in that GetNext
 * advances.
 */
#include "store/NameIndex/NameListEnum.h"

#include <algorithm>
#include <string_view>

#include "store/NameIndex/StoreString.h"

HRESULT NameListEnum::GetNext(LPSTR* out) {
  if (position_ >= names_.size()) return PEL_E_ENDOFENUM;
  return StoreString(names_[position_++], out);
}

HRESULT NameListEnum::HasMore() { return position_ < names_.size() ? S_OK : S_FALSE; }

HRESULT NameListEnum::HasObject(LPCSTR name) {
  // NULL is looked up as the empty name. The search covers the whole list, including names already
  // yielded.
  const std::string_view wanted = name ? name : "";
  return std::find(names_.begin(), names_.end(), wanted) != names_.end() ? S_OK : S_FALSE;
}

HRESULT NameListEnum::PeekAhead(LPSTR* out) {
  if (position_ >= names_.size()) return PEL_E_ENDOFENUM;
  return StoreString(names_[position_], out);
}

HRESULT NameListEnum::IsFinite() { return S_FALSE; }
