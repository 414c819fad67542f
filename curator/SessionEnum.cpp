/*
 * Walks a fixed list of sessions with an index that moves forward only. The constructor takes a
 * reference on each session and the destructor gives it back, so a session stays valid here even
 * after leaving its set.
 */
#include "curator/SessionEnum.h"

#include "Common/ReportMacros.h"

namespace curator {

SessionEnum::SessionEnum(std::vector<ISession*> sessions) : sessions_(std::move(sessions)) {
  for (ISession* session : sessions_) session->AddRef();
}

SessionEnum::~SessionEnum() {
  for (ISession* session : sessions_) session->Release();
}

HRESULT SessionEnum::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_OF(ISessionEnum)) return E_NOINTERFACE;
  if (AddRef() == 0) return E_UNEXPECTED;
  *out = static_cast<ISessionEnum*>(this);
  return S_OK;
}

ULONG SessionEnum::AddRef() {
  ULONG count = refs_.Add();
  if (count == 1) REPORT_LIFETIME_BEGIN("In SessionEnum::PreInitialAddRef.");
  return count;
}

ULONG SessionEnum::Release() {
  LONG next = refs_.Drop();
  // A negative count marks the last release; zero or more is simply returned.
  if (next >= 0) return static_cast<ULONG>(next);
  REPORT_LIFETIME_END("In SessionEnum::PostFinalRelease.");
  delete this;
  return 0;
}

HRESULT SessionEnum::HasMore() { return next_ < sessions_.size() ? S_OK : S_FALSE; }

// The caller gets its own reference besides the one held here. With two sessions, the third call
// answers E_UNEXPECTED.
HRESULT SessionEnum::GetNext(ISession** out) {
  if (!out) return E_INVALIDARG;
  if (next_ >= sessions_.size()) return E_UNEXPECTED;
  *out = sessions_[next_++];
  (*out)->AddRef();
  return S_OK;
}

}  // namespace curator
