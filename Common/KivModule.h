// The base of every module's application object: reports the module's start and end, and
// reports processor faults.
#pragma once

#include "platform/com/appmodule.h"

class KivModule : public AppModule {
 public:
  // The framework's InitInstance; FALSE from it gives FALSE without a report. Then records the
  // module paths (DebugReports::SetModulePaths with m_hInstance) and reports "KivModule::
  // InitInstance: starting module <path> (at 0x<handle>)." (type 4, "Lifetime begin"). An
  // exception inside is reported and gives FALSE.
  BOOL InitInstance() override;

  // KivModule::InitInstance (never an override: a program's own InitInstance starts with this),
  // then the fault handler for the process (ReportFault of Common/SException.h):
  // a processor fault is reported through the log and the process ends, since this platform
  // cannot turn it into an exception that code survives. Programs start with this form.
  BOOL InitInstanceWithTranslator();

  // Reports "KivModule::ExitInstance: ending module <path>." (type 4, "Lifetime end"), then the
  // framework's ExitInstance.
  int ExitInstance() override;

  // Reports the message being handled (type 8, "General failure") and the exception; returns 0.
  LRESULT ProcessWndProcException(const CException& e, const MSG* msg) override;
};
