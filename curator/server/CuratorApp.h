// The Curator program: the local server of the category database. It serves the server object
// (`Curator`, through MgrFactory) and the session set (`CuratorSessionSet`), counts and prunes
// worker threads in idle time, commits the store when due, and holds back its quit while worker
// threads still run.
#pragma once

#include <string>
#include <vector>

#include "Common/COM/COMServerApp.h"
#include "curator/Curator.h"
#include "curator/server/MgrFactory.h"
#include "curator/server/ServerHost.h"
#include "services/interfaces/ThreadManager.h"

class CuratorApp final : public COMServerApp {
 public:
  // Idle time counts worker threads at most this often.
  static constexpr DWORD kThreadCountIntervalMs = 10000;

  // args: the command line without the program's name.
  explicit CuratorApp(std::vector<std::string> args);
  ~CuratorApp() override;

  // The base's start (which registers the factories), the thread manager, and the classes'
  // registration unless started for embedding or automation.
  BOOL InitInstance() override;
  // A commit point overdue because the server found no idle time is taken first. A quit waits
  // while the thread manager reports worker threads; they are told to stop.
  BOOL PumpMessage() override;
  // The thread count (every 10 s at most), then a due commit.
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;

  // Registers both class objects, then starts the server object when a database exists (not when
  // another server of the user already publishes the classes).
  void RegisterFactories() override;
  // Revokes both class objects and stops the server object.
  void RevokeFactories() override;
  // The scheduled handlers stop first (StopScheduledHandlers), then the base's stop.
  void StopServer() override;
  // Writes both classes' ProgIDs and LocalServer32 (this program).
  void RegisterClasses();

  // Whether the command line asks for embedding or automation (/Embedding, /Automation, or with
  // '-').
  static bool StartedByRuntime(const std::vector<std::string>& args);

 private:
  void ReleaseThreadManager();
  // Shuts the scheduler down while the server still serves: the handlers it runs disconnect from
  // their categories, and what their caller threads give back (through this thread's queue) is
  // taken in, for at most kHandlerStopMs, so that the server object finds its categories released.
  void StopScheduledHandlers();
  static constexpr DWORD kHandlerStopMs = 5000;

  std::vector<std::string> args_;
  ServerHost host_{*this};
  curator::Curator curator_{&host_};
  MgrFactory factory_{curator_, *this};
  DWORD sessionSetCookie_ = 0;
  IWorkerRoster* roster_ = nullptr;  // one reference
  DWORD lastThreadCount_ = 0;
  bool secondServer_ = false;  // another server published the classes first
  bool stoppingHandlers_ = false;
};
