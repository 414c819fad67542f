/*
 * Wraps the start and exit of AppModule with reports and turns exceptions into reports and plain
 * return values. The module paths are recorded before the start report, which prints one of them.
 * InitInstanceWithTranslator installs the fault handler only after that start has succeeded.
 */
#include "Common/KivModule.h"

#include "Common/ReportMacros.h"
#include "Common/SException.h"

BOOL KivModule::InitInstance() {
  try {
    if (!AppModule::InitInstance()) return FALSE;
    DebugReports::SetModulePaths(m_hInstance);
    REPORT_LIFETIME_BEGIN("KivModule::InitInstance: starting module %s (at 0x" REPORT_PTR ").",
                          DebugReports::ModulePath().c_str(), ReportPtr(m_hInstance));
    return TRUE;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught in InitInstance.");
  }
  return FALSE;
}

BOOL KivModule::InitInstanceWithTranslator() {
  // The qualified name bypasses virtual dispatch: an override that begins with this method would
  // otherwise be called again without end.
  if (!KivModule::InitInstance()) return FALSE;
  // The fault handler must not read the registry: learn the log file's name now.
  DebugReports::LogFileName();
  InstallFaultHandler(&ReportFault);
  return TRUE;
}

int KivModule::ExitInstance() {
  REPORT_LIFETIME_END("KivModule::ExitInstance: ending module %s.",
                      DebugReports::ModulePath().c_str());
  return AppModule::ExitInstance();
}

LRESULT KivModule::ProcessWndProcException(const CException& e, const MSG* msg) {
  // Without a message the four values are reported as 0.
  REPORT_FAILURE(
      "KivModule::ProcessWndProcException: a CException was caught from a message handler "
      "(hWnd==0x%08lx, message==0x%08lx, wParam==0x%08lx, lParam==0x%08lx).",
      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(msg ? msg->hwnd : nullptr)),
      static_cast<unsigned long>(msg ? msg->message : 0),
      static_cast<unsigned long>(msg ? msg->wParam : 0),
      static_cast<unsigned long>(msg ? msg->lParam : 0));
  REPORT_EXCEPTION(e);
  return 0;
}
