// One client's session: the client's name for itself, kept for the server's list of sessions.
// It holds its session set, and leaves the set's list at its last release.
#pragma once

#include <string>

#include "Common/COM/SelfCount.h"
#include "curator/interfaces/Sessions.h"

namespace curator {

class SessionSet;

class Session final : public ISession {
 public:
  // Holds a reference on `set`; the caller adds the session to the set's list.
  Session(SessionSet* set, LONG value);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  // On a session whose last release has begun: answers 0 and counts nothing.
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT SetName(const char* name) override;
  HRESULT GetName(char** out) override;

  LONG Value() const { return value_; }

 private:
  ~Session();

  SessionSet* set_;
  LONG value_;
  std::string name_;
  SelfCount refs_;
};

}  // namespace curator
