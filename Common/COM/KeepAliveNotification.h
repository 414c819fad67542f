// The notification that pings a sink through IKeepAlive: any failure answers RPC_E_DISCONNECTED,
// so that the sink's caller thread ends. A sink without IKeepAlive is only reported.
#pragma once

#include "Common/COM/IKeepAlive.h"
#include "Common/COM/NotificationBase.h"

class KeepAliveNotification : public NotificationBase {
 public:
  KeepAliveNotification() : NotificationBase(IID_OF(IKeepAlive)) {}
  Ptr<NotificationBase> Clone() const override {
    return Ptr<NotificationBase>(new KeepAliveNotification(*this));
  }
  HRESULT Invoke(IUnknown* itf) override {
    return FAILED(static_cast<IKeepAlive*>(itf)->Ping()) ? RPC_E_DISCONNECTED : S_OK;
  }
};
