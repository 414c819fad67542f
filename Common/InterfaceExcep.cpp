/*
 * Turns an interface error into one line of text with the interface's id, the holder's address and
 * the status.
 */
#include "Common/InterfaceExcep.h"

#include <cstdio>

#include "Common/ReportSite.h"

BOOL InterfaceExcep::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  char text[200];
  // The cast through DWORD keeps a negative status at eight hex digits where long has 64 bits.
  std::snprintf(text, sizeof text,
                "Interface<%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x>(0x" REPORT_PTR
                "): exception thrown (sc==0x%08lx).",
                static_cast<unsigned long>(iid.Data1), iid.Data2, iid.Data3, iid.Data4[0],
                iid.Data4[1], iid.Data4[2], iid.Data4[3], iid.Data4[4], iid.Data4[5], iid.Data4[6],
                iid.Data4[7], ReportPtr(where), static_cast<unsigned long>(static_cast<DWORD>(sc)));
  CopyText(text, buffer, maxChars);
  return TRUE;
}
