// A component library without CPlApplet, for the applet host's tests.
#include "platform/com/com.h"

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return S_FALSE; }
