/*
 * Makes a steward for a database id and hands it out through IStoreSteward, with exceptions turned
 * into HRESULTs.
 */
#include "admin/StoreSteward/LocalDBHub.h"

#include <new>

#include "admin/StoreSteward/SimpleStoreSteward.h"

HRESULT LocalDBHub::GetSteward(GUID databaseId, IStoreSteward** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  try {
    IUnknown* steward = (new SimpleStoreSteward(databaseId))->NonDelegatingUnknown();
    // Our own reference spans the query; the Release below leaves only the caller's.
    steward->AddRef();
    const HRESULT hr =
        steward->QueryInterface(IID_OF(IStoreSteward), reinterpret_cast<void**>(out));
    steward->Release();
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
