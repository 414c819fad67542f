// The reporting facility every module links. A report names its site and carries one
// printf-style message; the per-user masks decide whether it is shown in a message box, appended
// to the log file, both, or dropped.
//
// Settings: HKEY_CURRENT_USER\Software\Orvale\DebugReports, DWORD values TypesToMessage and
// TypesToLog (masks of the site types), string value LogFileName (a relative name is placed in
// the per-user state folder). The masks are read once when the module is loaded.
//
// Module-wide state (masks, program path, module path, log file name) exists once per module:
// this library is compiled into each deliverable. Nothing here throws, and the facility never
// reports its own failures. Reports may be made from any thread; each report formats into
// buffers of its own call, so reports made at once on several threads, or from inside a message
// box of another report, never mix their texts. A log line is appended with one write on a file
// opened for appending, so lines of several processes stay whole.
//
// Most code reports through the macros of Common/ReportMacros.h, which fill the site.
#pragma once

#include <string>

#include "Common/ReportSite.h"
#include "platform/base/exception.h"
#include "platform/base/types.h"

namespace DebugReports {

// Formats and dispatches one report. When the site's type is in neither mask, returns at once
// without formatting. A NULL category is replaced by "Untitled" in the site record. With the
// type in TypesToMessage, shows a box captioned "category ("file", line N)" and waits for it to
// close; then, with the type in TypesToLog, appends one line to the log file:
//   date TAB time TAB category TAB program-path:module-path TAB 0xTHREADID TAB file TAB line TAB
//   message CR LF
// Messages longer than 999 bytes are cut (never inside a UTF-8 sequence).
void Report(ReportSite* site, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reports a caught framework exception as "CException caught: <its text>."; an out-of-memory
// exception takes ReportMemoryException's road.
void ReportException(ReportSite* site, const CException& e);

// Reports without formatting or allocating: with the type in TypesToMessage the exception shows
// its own box; with the type in TypesToLog "Caught CMemoryException at:" and the time stamp are
// appended to the log as they are, without a line end.
void ReportMemoryException(ReportSite* site, const CException& e);

// Records the program path and the module path. The module path is the file of `module` when a
// handle is given; NULL stands for the module that holds this copy of the facility (a program's
// own handle is NULL on this platform, so a program passes NULL). KivModule::InitInstance calls
// this; a module without a KivModule calls it itself when it starts. Until it is called, reports
// carry an empty module path.
void SetModulePaths(HINSTANCE module);
std::string ProgramPath();
std::string ModulePath();

// Appends the text to the log file, as it is, with one write. Reads LogFileName first while no
// name is known; does nothing without a name or when the file cannot be opened.
void AppendToLog(const char* text);
// The log file's full name (read from the registry while none is known); empty when there is none.
std::string LogFileName();

// Registry reads: a mask is 0 when the key or the value is missing; the file name is empty when
// it is missing (at most 260 characters are taken).
DWORD ReadMask(const char* valueName);
DWORD ReadTypesToMessage();
DWORD ReadTypesToLog();
std::string ReadLogFileName();

// "%Y-%m-%d\t%X" of the local time, and "0x%08lx" of the calling thread's id.
void StampTime(char (&out)[100]);
void StampThread(char (&out)[12]);

// Like Report, but the log only, never a box: for the fault handler, which must not run a
// message loop.
void ReportToLogOnly(ReportSite* site, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Test hook: reads the masks again and forgets the log file name, as a newly loaded module
// would. Tests that set the registry values after the process started call it.
void RereadSettingsForTesting();

}  // namespace DebugReports
