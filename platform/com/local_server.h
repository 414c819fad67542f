// Activation of a class served by a local server program (LocalServer32).
#pragma once

#include <string>

#include "platform/base/guid.h"
#include "platform/com/class_keys.h"

// The class object of a class whose only usable server for the asked context is its local
// server: a proxy to the user's running server of the class, started with /Embedding when there
// is none (platform/com/remote/server_activation.cpp). CO_E_SERVER_EXEC_FAILURE when the server
// cannot be started or does not publish the class in time.
HRESULT GetLocalServerClassObject(REFCLSID clsid, const ClassServers& servers, REFIID riid,
                                  void** ppv);

// The LocalServer32 value that starts `program`: its path, in double quotes when it holds a blank
// or a tab (activation splits the value at blanks; double quotes group). Empty when the path holds
// a double quote, which the value cannot carry.
std::string LocalServerCommandLine(const std::string& program);
