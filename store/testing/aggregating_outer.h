// An outer object for aggregation tests: it aggregates one class and answers every interface but
// IUnknown through the inner object, and what the inner object lacks through `rest` when one is
// given (an object of the test's own standing for the rest of the aggregate). It starts with one
// reference, held by whoever made it; the last Release releases the inner object, then `rest`,
// and deletes the outer one.
#pragma once

#include <atomic>

#include "platform/com/com.h"

namespace storetest {

class AggregatingOuter final : public IUnknown {
 public:
  explicit AggregatingOuter(IUnknown* rest = nullptr) : rest_(rest) {
    if (rest_) rest_->AddRef();
  }
  // Creates clsid aggregated into this object.
  HRESULT Aggregate(REFCLSID clsid) {
    return CoCreateInstance(clsid, this, CLSCTX_INPROC_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(&inner_));
  }
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    if (inner_) {
      HRESULT hr = inner_->QueryInterface(iid, ppv);
      if (SUCCEEDED(hr) || !rest_) return hr;
    }
    return rest_ ? rest_->QueryInterface(iid, ppv) : E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      refs_ = 1;
      if (inner_) inner_->Release();
      if (rest_) rest_->Release();
      delete this;
    }
    return left;
  }

 private:
  std::atomic<ULONG> refs_{1};
  IUnknown* inner_ = nullptr;
  IUnknown* rest_;
};

}  // namespace storetest
