/*
 * Hands activation of local server classes to the remote layer and builds the command line that
 * starts such a server.
 */
#include "platform/com/local_server.h"

#include "platform/com/remote/builtin_classes.h"

HRESULT GetLocalServerClassObject(REFCLSID clsid, const ClassServers& servers, REFIID riid,
                                  void** ppv) {
  return tamsel::remote::GetLocalServerObject(clsid, servers.localServer, riid, ppv);
}

std::string LocalServerCommandLine(const std::string& program) {
  if (program.find('"') != std::string::npos) return {};
  // /opt/my app/srv comes back in quotes, /opt/srv unchanged.
  return program.find_first_of(" \t") == std::string::npos ? program : '"' + program + '"';
}
