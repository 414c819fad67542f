// The application-module base: the object through which a program or library module starts,
// runs its thread's message loop with idle processing, and ends.
#pragma once

#include "platform/base/exception.h"
#include "platform/base/types.h"
#include "platform/com/messages.h"

class AppModule {
 public:
  AppModule();
  virtual ~AppModule();

  // The module's handle: NULL for a program, the library's handle for a shared library.
  HINSTANCE m_hInstance = nullptr;

  virtual BOOL InitInstance() { return TRUE; }
  // Returns the program's exit code.
  virtual int ExitInstance();
  // The message loop: idle processing while the queue is empty, then PumpMessage; ends at WM_QUIT
  // and returns ExitInstance().
  virtual int Run();
  // Called while the queue is empty with a rising count; returns TRUE to be called again.
  virtual BOOL OnIdle(LONG count);
  // Takes one message and dispatches it unless PreTranslateMessage consumed it; FALSE at WM_QUIT.
  virtual BOOL PumpMessage();
  virtual BOOL PreTranslateMessage(MSG* msg);
  // A framework exception escaped a window procedure while dispatching msg.
  virtual LRESULT ProcessWndProcException(const CException& e, const MSG* msg);

  const MSG& CurrentMessage() const { return m_msgCur; }

 protected:
  MSG m_msgCur{};
  int m_exitCode = 0;
};

// The module object of the running program (set by the AppModule constructor), or NULL.
AppModule* GetAppModule();
