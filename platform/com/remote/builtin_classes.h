// Classes the runtime itself serves, and class objects registered by this process: activation
// asks here before it reads the registry.
#pragma once

#include "platform/com/remoting.h"

namespace tamsel::remote {

// The runtime's own classes (the global interface table, the component categories manager). REGDB_E_CLASSNOTREG for others.
HRESULT GetBuiltinClassObject(REFCLSID clsid, REFIID riid, void** ppv);

// A class object this process registered with CoRegisterClassObject for a context in clsctx,
// as riid (a proxy when it lives in another apartment). REGDB_E_CLASSNOTREG when there is none.
HRESULT GetRegisteredClassObject(REFCLSID clsid, DWORD clsctx, REFIID riid, void** ppv);

// The class object of a local server: connects to the user's running server of the class, or
// starts `commandLine` with /Embedding and waits for it (CO_E_SERVER_EXEC_FAILURE when it does not
// come up in time). Only one server is started however many clients activate at once.
HRESULT GetLocalServerObject(REFCLSID clsid, const std::string& commandLine, REFIID riid,
                             void** ppv);

// The class object that a running process of the user published with CoRegisterClassObject for a
// class the registry does not name (one offered only while its program runs). Starts nothing;
// REGDB_E_CLASSNOTREG when no process serves the class now.
HRESULT GetRunningServerObject(REFCLSID clsid, REFIID riid, void** ppv);

}  // namespace tamsel::remote
