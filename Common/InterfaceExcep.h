// Thrown when an interface holder is used while empty, or when connecting an event sink fails.
#pragma once

#include "platform/base/exception.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"

class InterfaceExcep : public CException {
 public:
  // sc: the status; where: the holder that threw; iid: the interface it holds.
  InterfaceExcep(SCODE sc, const void* where, const IID& iid) : sc(sc), where(where), iid(iid) {}

  // "Interface<iid>(0xwhere): exception thrown (sc==0x........)."; TRUE.
  BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

  SCODE sc;
  const void* where;
  IID iid;
};
