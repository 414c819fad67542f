// The browser's message filter: incoming calls are served; while an outgoing call waits, other
// messages stay queued (nothing is dispatched inside the wait); a rejected call is tried again
// for a while, then given up.
#pragma once

#include "platform/com/module/com_object.h"
#include "platform/com/remoting.h"

class BrowserMessageFilter final : public ComObject<IMessageFilter> {
 public:
  static constexpr DWORD kRetryForMs = 10000;

  DWORD HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
    return SERVERCALL_ISHANDLED;
  }
  DWORD RetryRejectedCall(HTASK, DWORD tickCount, DWORD) override {
    return tickCount < kRetryForMs ? 100 : 0xFFFFFFFF;
  }
  DWORD MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITNOPROCESS; }
};
