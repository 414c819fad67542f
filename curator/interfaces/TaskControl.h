// The handlers the server drives: the scheduler, a handler of the category "Scheduler", is started
// when the server's session set begins and shut down when it ends. The server holds the scheduler
// as IPelScheduler (whose methods it never calls) and drives it through ITaskControl.
#pragma once

#include "platform/com/unknown.h"

// The category "Scheduler" (made by the scheduler's component when it is installed).
inline constexpr GUID ArkID_Scheduler = MakeGuid("{AD2758C0-234C-11D3-BD4B-00C0F01CA6A0}");
// The scheduler's interface on that category.
inline constexpr IID IID_IPelScheduler = MakeGuid("{9C211ADA-2104-11D2-A2E3-000000000000}");

struct ITaskControl : IUnknown {
  // Begin work: connect to event sources, load state.
  virtual HRESULT Startup() = 0;
  // End work: disconnect, store state.
  virtual HRESULT Shutdown() = 0;
  // Suspend work.
  virtual HRESULT Pause() = 0;
  // Whether the object may be shut down now.
  virtual HRESULT CanShutdown() = 0;
};
TAMSEL_INTERFACE(ITaskControl, "{BDB78E00-348E-11D3-BD4B-00C0F01CA6A0}")
