/*
 * Implements a counted session that stores a client's name and keeps its session set alive for as
 * long as it exists.
 */
#include "curator/Session.h"

#include <cstring>

#include "curator/SessionSet.h"
#include "platform/base/taskmem.h"

namespace curator {

Session::Session(SessionSet* set, LONG value) : set_(set), value_(value) { set_->AddRef(); }

Session::~Session() {
  // Leaves the list before letting the set go, since this may be the set's last reference.
  set_->RemoveSession(this);
  set_->Release();
}

HRESULT Session::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_OF(ISession)) return E_NOINTERFACE;
  // AddRef answers 0 once the last release has begun, so a session being destroyed is not handed
  // out.
  if (AddRef() == 0) return E_UNEXPECTED;
  *out = static_cast<ISession*>(this);
  return S_OK;
}

ULONG Session::AddRef() {
  return refs_.Add();
}

ULONG Session::Release() {
  LONG next = refs_.Drop();
  if (next >= 0) return static_cast<ULONG>(next);
  delete this;
  return 0;
}

HRESULT Session::SetName(const char* name) {
  try {
    name_ = name ? name : "";
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Session::GetName(char** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // One byte more for the terminator: "abc" takes 4. The caller frees the copy with CoTaskMemFree.
  auto* copy = static_cast<char*>(CoTaskMemAlloc(name_.size() + 1));
  if (!copy) return E_UNEXPECTED;
  std::memcpy(copy, name_.c_str(), name_.size() + 1);
  *out = copy;
  return S_OK;
}

}  // namespace curator
