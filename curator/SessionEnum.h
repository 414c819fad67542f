// A snapshot of the sessions open when it was made, each held by a reference, walked once.
#pragma once

#include <vector>

#include "Common/COM/SelfCount.h"
#include "curator/interfaces/Sessions.h"

namespace curator {

class SessionEnum final : public ISessionEnum {
 public:
  // Adds a reference to each session.
  explicit SessionEnum(std::vector<ISession*> sessions);
  SessionEnum(const SessionEnum&) = delete;
  SessionEnum& operator=(const SessionEnum&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT HasMore() override;
  HRESULT GetNext(ISession** out) override;

 private:
  ~SessionEnum();

  std::vector<ISession*> sessions_;  // one reference each
  size_t next_ = 0;
  SelfCount refs_;
};

}  // namespace curator
