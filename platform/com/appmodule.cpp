#include "platform/com/appmodule.h"

#include <atomic>

#include "platform/com/message_window.h"

namespace {

std::atomic<AppModule*> programModule{nullptr};

// What the base answers for an exception out of a window procedure: the exception is shown, and
// a window whose creation failed is not made.
LRESULT ReportWndProcException(const CException& e, const MSG* msg) {
  e.ReportError(MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
  return msg && msg->message == WM_CREATE ? -1 : 0;
}

}  // namespace

AppModule* GetAppModule() { return programModule.load(); }

// The first module object made is the program's.
AppModule::AppModule() {
  AppModule* none = nullptr;
  programModule.compare_exchange_strong(none, this);
}

AppModule::~AppModule() {
  AppModule* self = this;
  programModule.compare_exchange_strong(self, nullptr);
}

int AppModule::ExitInstance() { return m_exitCode; }

int AppModule::Run() {
  MSG next;
  bool idle = true;
  LONG idleCount = 0;
  for (;;) {
    while (idle && !PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      idle = true;
      idleCount = 0;
    } while (PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE));
  }
}

// The base asks for one more call after the first of each idle period.
BOOL AppModule::OnIdle(LONG count) { return count < 1 ? TRUE : FALSE; }

BOOL AppModule::PumpMessage() {
  BOOL got = GetMessage(&m_msgCur, nullptr, 0, 0);
  if (got == 0) {
    m_exitCode = static_cast<int>(m_msgCur.wParam);
    return FALSE;
  }
  if (got == -1) return TRUE;
  if (!PreTranslateMessage(&m_msgCur)) {
    TranslateMessage(&m_msgCur);
    DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

BOOL AppModule::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT AppModule::ProcessWndProcException(const CException& e, const MSG* msg) {
  return ReportWndProcException(e, msg);
}

LRESULT HandleWndProcException(const CException& e, const MSG& msg) {
  AppModule* module = GetAppModule();
  return module ? module->ProcessWndProcException(e, &msg) : ReportWndProcException(e, &msg);
}
