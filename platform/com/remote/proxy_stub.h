// What generated proxies and stubs (platform/com/idl/tamsel_idl.py) build on: the proxy
// manager that stands for one remote object, the interface proxies it hands out, one outgoing
// call, and the registration of an interface's proxy and stub with the process's interface table.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/com/remote/wire.h"
#include "platform/com/remoting.h"

namespace tamsel::remote {

class ProxyManager;

// One interface of a proxy; its IUnknown methods are the manager's.
class InterfaceProxy {
 public:
  explicit InterfaceProxy(ProxyManager* manager) : manager_(manager) {}
  virtual ~InterfaceProxy() = default;
  virtual void* Interface() = 0;

 protected:
  ProxyManager* manager() const { return manager_; }
  HRESULT ManagerQueryInterface(REFIID iid, void** ppv);
  ULONG ManagerAddRef();
  ULONG ManagerRelease();

 private:
  ProxyManager* manager_;
};

using ProxyFactory = InterfaceProxy* (*)(ProxyManager* manager);
// Unmarshals the arguments of method `method` (its slot number), calls it on itf and marshals the
// return value and out-values. S_OK, or RPC_E_INVALID_DATA for malformed arguments.
using StubInvoke = HRESULT (*)(void* itf, uint32_t method, WireReader& in, WireWriter& out);

struct InterfaceCode {
  IID iid;
  const char* name;
  ProxyFactory makeProxy;
  StubInvoke invoke;
};

// Enters an interface's proxy and stub in the process's table for as long as it lives (static
// objects of the generated code: a library's interfaces leave the table when it is unloaded).
class InterfaceRegistration {
 public:
  InterfaceRegistration(const IID& iid, const char* name, ProxyFactory makeProxy,
                        StubInvoke invoke);
  ~InterfaceRegistration();
  InterfaceRegistration(const InterfaceRegistration&) = delete;
  InterfaceRegistration& operator=(const InterfaceRegistration&) = delete;
};

// The code registered for iid (the latest registration wins); false when there is none.
bool FindInterfaceCode(REFIID iid, InterfaceCode* out);

// One outgoing call: the proxy writes the arguments into Request(), Invoke sends it and waits,
// and the proxy reads the out-values from Reply().
class Call {
 public:
  Call(ProxyManager* manager, REFIID iid, uint32_t method);
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  WireWriter& Request() { return request_; }

  // The method's return value; for a call that did not reach the object, the transport status
  // (HRESULT methods) or 0.
  template <class R>
  R Invoke() {
    const HRESULT status = Send();
    if (status != S_OK) {
      if constexpr (std::is_same_v<R, HRESULT>)
        return status;
      else
        return 0;
    }
    R result{};
    if (!reply_.Pod(result)) {
      replied_ = false;
      if constexpr (std::is_same_v<R, HRESULT>) return RPC_E_INVALID_DATA;
    }
    return result;
  }
  bool Replied() const { return replied_; }
  WireReader& Reply() { return reply_; }

 private:
  HRESULT Send();

  ProxyManager* manager_;
  IID iid_;
  uint32_t method_;
  MarshalTarget target_;
  WireWriter request_;
  FrameBuffer replyFrame_;
  WireReader reply_;
  bool replied_ = false;
};

}  // namespace tamsel::remote
