// Commands on a document or control by group and id, with a status query (IOleCommandTarget).
#pragma once

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

struct OLECMD {
  ULONG cmdID;
  DWORD cmdf;  // OLECMDF_* answered by QueryStatus
};

struct OLECMDTEXT {
  DWORD cmdtextf;
  ULONG cwActual;
  ULONG cwBuf;
  char rgwz[1];
};

constexpr DWORD OLECMDF_SUPPORTED = 0x1;
constexpr DWORD OLECMDF_ENABLED = 0x2;
constexpr DWORD OLECMDF_LATCHED = 0x4;
constexpr DWORD OLECMDF_NINCHED = 0x8;

// Commands of the NULL group that a web browser sends what it hosts (a band): the page is being
// reloaded, the page's loading was stopped.
constexpr DWORD OLECMDID_REFRESH = 22;
constexpr DWORD OLECMDID_STOP = 23;

constexpr DWORD OLECMDEXECOPT_DODEFAULT = 0;
constexpr DWORD OLECMDEXECOPT_PROMPTUSER = 1;
constexpr DWORD OLECMDEXECOPT_DONTPROMPTUSER = 2;
constexpr DWORD OLECMDEXECOPT_SHOWHELP = 3;

constexpr HRESULT OLECMDERR_E_NOTSUPPORTED = HResult(0x80040100);
constexpr HRESULT OLECMDERR_E_DISABLED = HResult(0x80040101);
constexpr HRESULT OLECMDERR_E_CANCELED = HResult(0x80040103);
constexpr HRESULT OLECMDERR_E_UNKNOWNGROUP = HResult(0x80040104);

struct IOleCommandTarget : IUnknown {
  // Fills each command's cmdf; OLECMDERR_E_UNKNOWNGROUP for a group the target does not know.
  // cmdText may be NULL.
  virtual HRESULT QueryStatus(const GUID* group, ULONG count, OLECMD commands[],
                              OLECMDTEXT* cmdText) = 0;
  // Runs a command; in and out may be NULL.
  virtual HRESULT Exec(const GUID* group, DWORD id, DWORD execOption, VARIANT* in,
                       VARIANT* out) = 0;
};
TAMSEL_INTERFACE(IOleCommandTarget, "{B722BCCB-4E68-101B-A2BC-00AA00404770}")
