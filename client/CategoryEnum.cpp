/*
 * Walks a live list of ids by position and turns an id into a category through the curator only
 * when the caller asks for it. PeekAhead does the lookup without moving, and GetNext is that
 * lookup plus one step.
 */
#include "client/CategoryEnum.h"

HRESULT CategoryEnum::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_OF(ICategoryEnum)) {
    *out = static_cast<ICategoryEnum*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CategoryEnum::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG CategoryEnum::Release() {
  LONG left = --refs_;
  if (left == 0) delete this;
  return left < 0 ? 0 : static_cast<ULONG>(left);
}

HRESULT CategoryEnum::GetNext(ICategory** out) {
  HRESULT hr = PeekAhead(out);
  // The position moves on even when the lookup failed, so a loop such as
  // CategoryEnumFace::ListInto gets past an id without a category instead of meeting it again
  // forever.
  ++index_;
  return hr;
}

HRESULT CategoryEnum::HasMore() {
  if (!list_.p) return PEL_E_NOTOPEN;
  LONG length = 0;
  if (FAILED(list_->GetLength(&length))) return E_UNEXPECTED;
  return index_ >= length ? S_FALSE : S_OK;
}

HRESULT CategoryEnum::HasObject(GUID id) {
  if (!list_.p) return PEL_E_NOTOPEN;
  try {
    return list_->InSet(id);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CategoryEnum::PeekAhead(ICategory** out) {
  if (!list_.p) return PEL_E_NOTOPEN;
  GUID id{};
  if (FAILED(list_->GetAt(index_, &id))) return PEL_E_ENDOFENUM;
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!curator_.p || FAILED(curator_->GetCategoryIDed(id, out)) || !*out) {
    *out = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CategoryEnum::IsFinite() { return S_OK; }
