// The clients' sessions with the database server: every client opens a session on the session
// set (CLSID_CuratorSessionSet) and names it, and keeps both while it runs.
#pragma once

#include "platform/com/unknown.h"

struct ISession;
struct ISessionEnum;

struct ISessionSet : IUnknown {
  // A new session holding `value` (kept, not used by the server).
  virtual HRESULT OpenSession(LONG value, ISession** out) = 0;
  // The sessions open now.
  virtual HRESULT ListSessions(ISessionEnum** out) = 0;
};
TAMSEL_INTERFACE(ISessionSet, "{FBF49E79-08BA-4445-A48B-14A1B4785249}")

struct ISession : IUnknown {
  // The client's name for itself (NULL: empty).
  virtual HRESULT SetName(const char* name) = 0;
  // A task-allocated copy of the name; empty before SetName.
  virtual HRESULT GetName(char** out) = 0;
};
TAMSEL_INTERFACE(ISession, "{043866C2-0196-4A27-8D5F-CB94DB7ACD63}")

struct ISessionEnum : IUnknown {
  // S_OK while a session is left, else S_FALSE.
  virtual HRESULT HasMore() = 0;
  // The next session with a reference added; E_UNEXPECTED past the end.
  virtual HRESULT GetNext(ISession** out) = 0;
};
TAMSEL_INTERFACE(ISessionEnum, "{8A9FAC50-7DBD-44C0-946D-025C0D04CE97}")
