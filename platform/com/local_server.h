// Activation of a class served by a local server program (LocalServer32).
#pragma once

#include "platform/base/guid.h"
#include "platform/com/class_keys.h"

// The class object of a class whose only usable server for the asked context is its local
// server. Until out-of-process activation joins the runtime this answers REGDB_E_CLASSNOTREG.
HRESULT GetLocalServerClassObject(REFCLSID clsid, const ClassServers& servers, REFIID riid,
                                  void** ppv);
