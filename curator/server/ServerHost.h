// The program's side of the server object's hooks: its process lock is the application's lock
// count, a forced shutdown disconnects the current session set and stops the application.
#pragma once

#include "Common/COM/COMServerApp.h"
#include "curator/CuratorHost.h"

class ServerHost final : public curator::CuratorHost {
 public:
  explicit ServerHost(COMServerApp& app) : app_(app) {}

  void LockServer() override { app_.Lock(); }
  void UnlockServer() override { app_.Unlock(); }
  void DisconnectSessions() override;
  void StopServer() override { app_.StopServer(); }

 private:
  COMServerApp& app_;
};
