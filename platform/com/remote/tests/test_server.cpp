// The test server program: serves CLSID_RemoteTestServer from its single-threaded apartment and
// ends a moment after its last reference goes (long enough for clients to meet a server on its
// way out).
#include "platform/com/messages.h"
#include "platform/com/remote/tests/test_objects.h"

namespace {
constexpr UINT kExitDelayMs = 300;
void Quit(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }
void Idle() { SetTimer(nullptr, 0, kExitDelayMs, Quit); }
}  // namespace

int main() {
  if (FAILED(CoInitialize(nullptr))) return 1;
  g_serverIdle = Idle;
  CoAddRefServerProcess();
  g_startReferenceHeld = true;
  DWORD cookie = 0;
  if (FAILED(CoRegisterClassObject(CLSID_RemoteTestServer, TestServerFactory(), CLSCTX_LOCAL_SERVER,
                                   REGCLS_MULTIPLEUSE, &cookie)))
    return 2;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  CoRevokeClassObject(cookie);
  CoUninitialize();
  return 0;
}
