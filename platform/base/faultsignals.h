// Processor faults. Linux cannot safely turn a fault into a C++ exception, so a fault is reported
// through the installed handler and the process then ends with the signal's default action.
#pragma once

#include "platform/base/types.h"

// Structured-exception codes that describe the faults.
constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;

struct FaultRecord {
  DWORD code;                 // one of the EXCEPTION_* codes above
  void* exceptionAddress;     // the faulting instruction, NULL when unknown
  void* accessAddress;        // the address touched, for access violations
  bool writing;               // the access was a write
};

using FaultHandler = void (*)(const FaultRecord& fault);

// Installs the handler for SIGSEGV, SIGBUS, SIGILL and SIGFPE (process-wide, on an alternate
// stack for the calling thread). The handler runs once; the signal is then raised again with its
// default action.
void InstallFaultHandler(FaultHandler handler);
