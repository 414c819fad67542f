// The test server program: serves CLSID_RemoteTestServer from its single-threaded apartment and
// ends a moment after its last reference goes (long enough for clients to meet a server on its
// way out), or 5 s after its start when no client made an object.
#include "platform/com/messages.h"
#include "platform/com/remote/tests/test_objects.h"

namespace {
constexpr UINT kExitDelayMs = 300;
constexpr UINT kUnusedLimitMs = 5000;
void Quit(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }
void Idle() { SetTimer(nullptr, 0, kExitDelayMs, Quit); }
void Unused(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_startReferenceHeld.exchange(false) && CoReleaseServerProcess() == 0) Idle();
}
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
  SetTimer(nullptr, 0, kUnusedLimitMs, Unused);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  CoRevokeClassObject(cookie);
  CoUninitialize();
  return 0;
}
