// QuitHoldBack: the browser's quit waits while worker threads that components registered with the
// thread manager still run (the page server's page builders among them), and tells them to stop.
// The wait neither spins nor lasts for ever: while threads run the loop sleeps until a short
// timer or any other message, and after a time limit the quit goes through all the same. The
// thread manager is let go as soon as the quit goes through, before the runtime ends.
#pragma once

#include "services/interfaces/ThreadManager.h"

class QuitHoldBack {
 public:
  static constexpr DWORD kPollMs = 50;      // how often a held quit looks again
  static constexpr DWORD kLimitMs = 10000;  // the longest a quit is held

  QuitHoldBack() = default;
  ~QuitHoldBack() { Release(); }
  QuitHoldBack(const QuitHoldBack&) = delete;
  QuitHoldBack& operator=(const QuitHoldBack&) = delete;

  // Holds a reference to the manager from now on (NULL: none).
  void Attach(IWorkerRoster* roster);
  // Lets the manager go.
  void Release();
  bool HasRoster() const { return roster_ != nullptr; }

  // A quit arrived at `now` (milliseconds): true when it is to be held back (threads run and the
  // limit has not passed; the threads were told to stop), false when it goes through (the
  // manager is let go then). A failing count lets it through.
  bool HoldQuit(DWORD now);
  // Prunes threads that ended (idle time).
  void Prune();

 private:
  IWorkerRoster* roster_ = nullptr;
  bool holding_ = false;
  DWORD heldSince_ = 0;
};
