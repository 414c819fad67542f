// Structured (processor) exceptions as framework exceptions.
//
// This platform cannot safely turn a processor fault into a C++ exception: a fault is reported
// through the log by the handler that KivModule::InitInstanceWithTranslator installs (ReportFault
// below), and the process then ends. SException and the translator keep the texts of such
// reports, and stay available to code that describes a fault record it was given.
#pragma once

#include "platform/base/exception.h"
#include "platform/base/faultsignals.h"
#include "platform/base/types.h"

// The record that describes a structured exception. For an access violation,
// ExceptionInformation[0] is 1 for a write (0 for a read) and [1] is the address touched.
struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;
  void* ExceptionAddress;
  DWORD NumberParameters;
  ULONG_PTR ExceptionInformation[15];
};

struct EXCEPTION_POINTERS {
  EXCEPTION_RECORD* ExceptionRecord;
  void* ContextRecord;
};

class SException : public CException {
 public:
  SException(DWORD code, void* accessAddress, void* exceptionAddress, BOOL writing)
      : code(code),
        accessAddress(accessAddress),
        exceptionAddress(exceptionAddress),
        writing(writing) {}

  // For an access violation: "(At 0x<exception address>) the thread threw an access violation
  // writing|reading at 0x<access address>."; for any other code: "(At 0x<exception address>)
  // the Structured Exception 0x<code> was thrown."; TRUE.
  BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

  DWORD code;
  void* accessAddress;
  void* exceptionAddress;
  BOOL writing;
};

// The SException for a code and its exception pointers: without pointers or record the exception
// address is 0xDEADBEEF; for an access violation the record's first two information words give
// the writing flag and the address touched.
SException MakeSException(unsigned code, const EXCEPTION_POINTERS* info);

// The translator: reports "Re-throwing Structured Exception 0x%08lx (ExceptionAddress==0x...)..."
// (type 8, "Exception caught") and throws the SException.
[[noreturn]] void TranslateStructuredException(unsigned code, EXCEPTION_POINTERS* info);

// The fault handler (see InstallFaultHandler): writes the translator's report and the
// SException's text to the log (never a box), then returns so that the process ends.
void ReportFault(const FaultRecord& fault);
