/*
 * Turns held index records into entries, each with a new enumerator that carries one reference for
 * the caller. GetNext and HasMore both go through SkipUnmapped, so they agree on which record
 * comes next. The end is answered with S_FALSE and leaves the caller's entry unwritten.
 */
#include "store/NameIndex/EntryEnums.h"

#include "store/NameIndex/NameIdsEnum.h"
#include "store/NameIndex/NameListEnum.h"
#include "store/NameIndex/StoreString.h"

bool NameEntryEnum::SkipUnmapped() {
  while (position_ < records_.size() && records_[position_]->IsEmpty()) ++position_;
  return position_ < records_.size();
}

HRESULT NameEntryEnum::GetNext(NameEntry* entry) {
  if (!entry) return E_INVALIDARG;
  if (!SkipUnmapped()) return S_FALSE;
  try {
    const FacePtr<NameRecord>& record = records_[position_];
    IObjectEnum* ids = NewEnumerator<NameIdsEnum>(record);
    LPSTR name = nullptr;
    StoreString(record->Name(), &name);
    // Moves on only once the enumerator and the name are made, so after an exception the next call
    // tries the same record again.
    ++position_;
    *entry = {name, ids};
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT NameEntryEnum::HasMore() { return SkipUnmapped() ? S_OK : S_FALSE; }

HRESULT NameEntryEnum::IsFinite() { return S_FALSE; }

bool ObjectEntryEnum::SkipUnmapped() {
  while (position_ < records_.size() && records_[position_]->IsEmpty()) ++position_;
  return position_ < records_.size();
}

HRESULT ObjectEntryEnum::GetNext(ObjectEntry* entry) {
  if (!entry) return E_INVALIDARG;
  if (!SkipUnmapped()) return S_FALSE;
  try {
    const ObjectRecord& record = *records_[position_];
    IStringEnum* names = NewEnumerator<NameListEnum>(record.Names());
    // As above, a failure to make the enumerator leaves the walk at this record.
    ++position_;
    *entry = {record.Id(), names};
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT ObjectEntryEnum::HasMore() { return SkipUnmapped() ? S_OK : S_FALSE; }

HRESULT ObjectEntryEnum::IsFinite() { return S_FALSE; }
