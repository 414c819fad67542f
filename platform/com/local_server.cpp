#include "platform/com/local_server.h"

#include "platform/com/remote/builtin_classes.h"

HRESULT GetLocalServerClassObject(REFCLSID clsid, const ClassServers& servers, REFIID riid,
                                  void** ppv) {
  return tamsel::remote::GetLocalServerObject(clsid, servers.localServer, riid, ppv);
}
