// Whether a call's answer says that the object's server is gone: its process died or closed the
// connection, or the object was disconnected. A server that is merely slow (RPC_E_TIMEOUT) is not.
#pragma once

#include "platform/base/hresult.h"

inline bool IsServerGone(HRESULT hr) {
  return hr == RPC_E_DISCONNECTED || hr == RPC_E_SERVER_DIED || hr == CO_E_OBJNOTCONNECTED;
}
