// IKeepAlive: implemented by clients' event sinks, so that the server can tell a sink that went
// away (it pings every sink from time to time).
#pragma once

#include "platform/com/unknown.h"

struct IKeepAlive : IUnknown {
  virtual HRESULT Ping() = 0;
};
TAMSEL_INTERFACE(IKeepAlive, "{C1E593CF-E40F-4F90-B7F9-B67DD3876C7A}")
