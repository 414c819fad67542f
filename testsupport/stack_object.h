// StackObject: the base of test objects that live on the test's stack and serve one interface:
// QueryInterface answers IUnknown and I, references are only counted (starting at 1, the test's
// own), never freed, so a test can check what others still hold.
#pragma once

#include <atomic>

#include "platform/com/unknown.h"

namespace tamsel::testing {

template <class I>
class StackObject : public I {
 public:
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    *ppv = iid == IID_IUnknown || iid == IID_OF(I) ? static_cast<I*>(this) : nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }

  std::atomic<ULONG> refs{1};
};

}  // namespace tamsel::testing
