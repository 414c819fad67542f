// The Qt side of a thread's message loop: the thread's event dispatcher, waiting for messages
// while serving Qt events, and the thread's timers. Used on the owner thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/com/timers.h"

class QEventLoop;
class QObject;
class ThreadQueue;

class ThreadLoop {
 public:
  explicit ThreadLoop(std::shared_ptr<ThreadQueue> queue);
  ~ThreadLoop();
  ThreadLoop(const ThreadLoop&) = delete;
  ThreadLoop& operator=(const ThreadLoop&) = delete;

  // Serves Qt events until the queue wakes the thread or a timer comes due.
  void Wait();
  // Ends every Wait of this thread (nested ones included), so each waiter looks at the queue.
  void StopWaiting();

  ThreadTimers& Timers() { return *timers_; }
  ThreadQueue& Queue() { return *queue_; }

 private:
  std::shared_ptr<ThreadQueue> queue_;
  QObject* agent_;
  std::unique_ptr<ThreadTimers> timers_;
  std::vector<QEventLoop*> waits_;
};

// The calling thread's loop; made on first use, together with the process's QCoreApplication
// when the program has none.
ThreadLoop& CurrentThreadLoop();
// NULL when the thread has made no loop.
ThreadLoop* CurrentThreadLoopIfAny();

// Runs the Qt events that are ready on the calling thread, without waiting.
void ServeQtEvents();
