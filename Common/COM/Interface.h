// Interface: the holder that keeps the status of a failed acquisition beside the pointer. Using
// it while empty (operator->) sets sc to 0x80009900 and throws InterfaceExcep with the holder's
// address and the interface's IID.
//
//   Interface<IFoo> foo(InterfaceQuery{unknown, IID_OF(IFoo), false});
//   foo->Bar();   // throws InterfaceExcep when unknown lacks IFoo
#pragma once

#include <utility>

#include "Common/InterfaceExcep.h"
#include "platform/com/unknown.h"

// What to query: the source (may be NULL), the IID, and whether the source's reference is
// released once the query is done.
struct InterfaceQuery {
  IUnknown* source;
  IID iid;
  bool releaseSource;
};

template <class I>
class Interface {
 public:
  Interface() = default;
  // sc is 0x80009900 for a NULL source; else the result of QueryInterface when it failed.
  Interface(const InterfaceQuery& query) {
    HRESULT status = PEL_E_EMPTYINTERFACE;
    if (query.source) {
      status = query.source->QueryInterface(query.iid, reinterpret_cast<void**>(&p));
      if (FAILED(status)) p = nullptr;
      if (query.releaseSource) query.source->Release();
    }
    if (!p) sc = status;
  }
  Interface(const Interface& other) : sc(other.sc), p(other.p) {
    if (p) p->AddRef();
  }
  // Adds the new reference, then releases the old one; sc stays as it was.
  Interface& operator=(const Interface& other) {
    I* incoming = other.p;
    if (incoming) incoming->AddRef();
    I* old = std::exchange(p, incoming);
    if (old) old->Release();
    return *this;
  }
  ~Interface() {
    try {
      Release();
    } catch (...) {
    }
  }

  // Checked access.
  I* operator->() const {
    if (!p) {
      sc = PEL_E_EMPTYINTERFACE;
      throw InterfaceExcep(sc, this, IID_OF(I));
    }
    return p;
  }

  // Clears sc and p, then releases the old pointer (a throwing Release is swallowed); returns
  // Release's count, 0 when empty.
  ULONG Release() {
    sc = 0;
    I* old = std::exchange(p, nullptr);
    if (!old) return 0;
    try {
      return old->Release();
    } catch (...) {
      return 0;
    }
  }

  bool IsEmpty() const { return p == nullptr; }

  mutable SCODE sc = 0;  // the status of the last failed acquisition or use, 0 otherwise
  I* p = nullptr;
};
