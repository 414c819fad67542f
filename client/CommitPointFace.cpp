/*
 * Keeps one server connection from construction on; its status decides whether TakeCommitPoint
 * calls the server at all.
 */
#include "client/CommitPointFace.h"

#include "curator/interfaces/CuratorIds.h"

namespace {

// Every server context but the in-process handler.
constexpr DWORD kServerContext = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

}  // namespace

CommitPointFace::CommitPointFace() : status_(admin_.Create(CLSID_Curator, kServerContext)) {
  // Success without a pointer becomes a failure, so the status check in TakeCommitPoint also
  // guards admin_.
  if (SUCCEEDED(status_) && !admin_.p) status_ = E_NOINTERFACE;
}

HRESULT CommitPointFace::TakeCommitPoint() {
  if (FAILED(status_)) return status_;
  const HRESULT hr = admin_->TakeCommitPoint();
  if (FAILED(hr)) REPORT_HRESULT(hr);
  return hr;
}
