// A component that takes part in population phase 0x8 and asks to be called again once: its
// PellinRegister answers 1 on the first call of the process and 0 after it. The count survives
// the unloading of the library between calls in the process environment.
#include <cstdlib>
#include <string>

#include "platform/base/types.h"
#include "platform/com/com.h"

TAMSEL_EXPORT LONG PellinRegisterInfo() { return 0x8; }

TAMSEL_EXPORT LONG PellinRegister() {
  const char* seen = getenv("POPULATE_PROBE_CALLS");
  int calls = seen ? atoi(seen) : 0;
  setenv("POPULATE_PROBE_CALLS", std::to_string(calls + 1).c_str(), 1);
  return calls == 0 ? 1 : 0;
}
