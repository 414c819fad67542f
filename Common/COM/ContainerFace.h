// ContainerFace: the base of a client object that connects itself as an event sink to
// connection-point containers (through FaceQI<IConnectionPointContainer>::Advise and Unadvise).
// It keeps the advise cookies by connection-point IID; every connection must be undone before
// it goes (a leftover cookie is reported as the failed assertion "cookies.IsEmpty()").
#pragma once

#include "Common/ValMap.h"
#include "platform/com/unknown.h"

class ContainerFace {
 public:
  virtual ~ContainerFace();
  // The sink's IUnknown, with a reference added for the caller.
  virtual IUnknown* GetSinkUnknown() = 0;

  ValMap<IID, DWORD> cookies;  // connection-point IID -> advise cookie
};
