/*
 * Passes the IIdBag calls on to one sorted set and keeps exceptions from crossing the COM
 * boundary. Insert, Delete and Clear show a message box and still answer S_OK, so the result does
 * not tell a caller whether the set changed; ListGuids answers E_UNEXPECTED instead.
 */
#include "store/IdBag/IdBag.h"

#include "platform/base/messagebox.h"
#include "store/IdBag/IdBagEnum.h"

namespace {

// A failure inside a changing method is shown to the user; the method then goes on.
void ShowFailure(const char* text) { MessageBox(nullptr, text, nullptr, MB_OK); }

}  // namespace

HRESULT IdBag::IsEmpty() { return set_.IsEmpty() ? S_OK : S_FALSE; }

// A null pointer is accepted here and simply gets no length.
HRESULT IdBag::GetLength(LONG* numElm) {
  if (numElm) *numElm = static_cast<LONG>(set_.Size());
  return S_OK;
}

HRESULT IdBag::InSet(GUID ID) { return set_.Contains(ID) ? S_OK : S_FALSE; }

HRESULT IdBag::Insert(GUID ID) {
  try {
    set_.Insert(ID);
  } catch (...) {
    ShowFailure("IdBag Exception: insert()");
  }
  return S_OK;
}

HRESULT IdBag::Delete(GUID ID) {
  try {
    set_.Remove(ID);
  } catch (...) {
    ShowFailure("IdBag Exception: delete()");
  }
  return S_OK;
}

HRESULT IdBag::Clear() {
  try {
    set_.Clear();
  } catch (...) {
    ShowFailure("IdBag Exception: clear()");
  }
  return S_OK;
}

HRESULT IdBag::ListGuids(IObjectEnum** iEnumer) {
  if (!iEnumer) return E_INVALIDARG;
  *iEnumer = nullptr;
  try {
    // The enumerator reads set_ itself, not a copy, and is given the bag as well so that the set
    // outlives it.
    IUnknown* enumerator = (new IdBagEnum(this, &set_))->NonDelegatingUnknown();
    enumerator->AddRef();
    HRESULT hr = enumerator->QueryInterface(IID_OF(IObjectEnum), reinterpret_cast<void**>(iEnumer));
    enumerator->Release();
    return hr;
  } catch (...) {
    ShowFailure("IdBag Exception: listguids()");
  }
  return E_UNEXPECTED;
}
