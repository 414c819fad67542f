// The runtime's component categories manager (comcat.h), which activation hands out for
// CLSID_StdComponentCategoriesMgr without reading the registry.
#pragma once

#include "platform/com/comcat.h"

// The manager's class object as riid; E_NOINTERFACE for an interface a class object lacks.
HRESULT GetComponentCategoriesClassObject(REFIID riid, void** ppv);
