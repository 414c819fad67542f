/*
 * Builds SException objects from processor fault records and words them for reports.
 * MakeSException is the shared step: TranslateStructuredException reports its result and throws
 * it, while ReportFault first packs a FaultRecord into a local exception record, then writes two
 * log entries and returns. Access violations alone carry a direction and a touched address, so
 * both the building and the wording treat that code separately.
 */
#include "Common/SException.h"

#include <cstdio>

#include "Common/ReportMacros.h"

namespace {
// Texts show this as 0x00000000DEADBEEF, which keeps a missing record apart from a record whose
// address is NULL.
void* const kNoRecordAddress = reinterpret_cast<void*>(static_cast<uintptr_t>(0xDEADBEEF));
}

// The result is TRUE even when there is no buffer to fill, so it does not tell whether a text was
// written. A text that is too long is cut: 10 characters of room hold 9 and the terminator.
BOOL SException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  if (!buffer || maxChars == 0) return TRUE;
  if (code == EXCEPTION_ACCESS_VIOLATION)
    std::snprintf(
        buffer, maxChars,
        "(At 0x" REPORT_PTR ") the thread threw an access violation %s at 0x" REPORT_PTR ".",
        ReportPtr(exceptionAddress), writing ? "writing" : "reading", ReportPtr(accessAddress));
  else
    std::snprintf(buffer, maxChars,
                  "(At 0x" REPORT_PTR ") the Structured Exception 0x%08lx was thrown.",
                  ReportPtr(exceptionAddress), static_cast<unsigned long>(code));
  buffer[maxChars - 1] = '\0';
  return TRUE;
}

SException MakeSException(unsigned code, const EXCEPTION_POINTERS* info) {
  SException e(code, nullptr, nullptr, FALSE);
  if (info && info->ExceptionRecord) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    e.exceptionAddress = record.ExceptionAddress;
    if (code == EXCEPTION_ACCESS_VIOLATION) {
      // Only the value 1 counts as a write; any other first word is worded as "reading".
      e.writing = record.ExceptionInformation[0] == 1 ? TRUE : FALSE;
      e.accessAddress = reinterpret_cast<void*>(record.ExceptionInformation[1]);
    }
  } else {
    e.exceptionAddress = kNoRecordAddress;
  }
  return e;
}

void TranslateStructuredException(unsigned code, EXCEPTION_POINTERS* info) {
  SException e = MakeSException(code, info);
  REPORT_CAUGHT("Re-throwing Structured Exception 0x%08lx (ExceptionAddress==0x" REPORT_PTR ")...",
                static_cast<unsigned long>(code), ReportPtr(e.exceptionAddress));
  throw e;
}

void ReportFault(const FaultRecord& fault) {
  EXCEPTION_RECORD record{};
  record.ExceptionCode = fault.code;
  record.ExceptionAddress = fault.exceptionAddress;
  record.NumberParameters = 2;
  // Filled in for every code, but MakeSException reads these two words only for an access
  // violation.
  record.ExceptionInformation[0] = fault.writing ? 1 : 0;
  record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(fault.accessAddress);
  EXCEPTION_POINTERS pointers{&record, nullptr};
  SException e = MakeSException(fault.code, &pointers);

  ReportSite site{__FILE__, __LINE__, kReportFailure, kCategoryCaught};
  DebugReports::ReportToLogOnly(
      &site, "Re-throwing Structured Exception 0x%08lx (ExceptionAddress==0x" REPORT_PTR ")...",
      static_cast<unsigned long>(fault.code), ReportPtr(e.exceptionAddress));
  // Ample room: the longest text, for a write violation with two 16-digit addresses, has 91
  // characters.
  char text[300];
  e.GetErrorMessage(text, sizeof text);
  // As a catch chain's framework-exception handler would have reported it.
  ReportSite textSite{__FILE__, __LINE__, kReportFailure, kCategoryCExceptionCaught};
  DebugReports::ReportToLogOnly(&textSite, "CException caught: %s.", text);
}
