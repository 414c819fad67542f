#include "platform/com/local_server.h"

// Out-of-process activation plugs in here: take the user's activation lock for the class, look
// for the server's socket, start `servers.localServer` with /Embedding when there is none, wait
// (with a time limit) until it has registered its class object, and hand back a proxy.
HRESULT GetLocalServerClassObject(REFCLSID, const ClassServers&, REFIID, void** ppv) {
  *ppv = nullptr;
  return REGDB_E_CLASSNOTREG;
}
