#include "platform/com/thread_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimerEvent>
#include <clocale>
#include <mutex>
#include <string>

#include "platform/base/module.h"
#include "platform/com/message_queue.h"

namespace {

// The process's Qt application, made by the first thread that needs a loop when the program
// made none. It stays to the process's end. The C locale is left as the program had it.
void EnsureQtApplication() {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  if (QCoreApplication::instance()) return;
  static std::string program = ModuleFileName(nullptr);
  static int argc = 1;
  static char* argv[] = {program.data(), nullptr};
  const char* current = std::setlocale(LC_ALL, nullptr);
  std::string locale = current ? current : "C";
  // A component loaded later may bring the web engine, which wants this set before any
  // application object exists (and complains on standard error otherwise).
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  new QCoreApplication(argc, argv);
  std::setlocale(LC_ALL, locale.c_str());
}

// Lives on the loop's thread: receives the queue's wake events and drives the thread's timers.
class LoopAgent final : public QObject {
 public:
  explicit LoopAgent(ThreadLoop* loop) : loop_(loop) {}

  bool event(QEvent* e) override {
    ReceiveEvent(e);
    if (e->type() != QueueWakeEventType()) return QObject::event(e);
    loop_->Queue().WakeHandled();
    loop_->StopWaiting();
    return true;
  }

 protected:
  void timerEvent(QTimerEvent* e) override {
    if (loop_->Timers().OnQtTimer(e->timerId())) loop_->StopWaiting();
  }

 private:
  ThreadLoop* loop_;
};

thread_local std::unique_ptr<ThreadLoop> currentLoop;

}  // namespace

ThreadLoop::ThreadLoop(std::shared_ptr<ThreadQueue> queue)
    : queue_(std::move(queue)), agent_(new LoopAgent(this)) {
  timers_ = std::make_unique<ThreadTimers>(agent_);
  // A dispatcher for this thread (Qt makes one for the first event loop of a thread).
  QEventLoop ensureDispatcher;
  queue_->AttachWaker(agent_);
}

ThreadLoop::~ThreadLoop() {
  queue_->AttachWaker(nullptr);
  timers_.reset();
  // Without the application (a program that destroyed its own), Qt's objects are left alone.
  if (QCoreApplication::instance()) delete agent_;
}

void ThreadLoop::Wait() {
  QEventLoop loop;
  waits_.push_back(&loop);
  int result = loop.exec();
  waits_.pop_back();
  // exec refuses to run after QCoreApplication::quit on this thread; wait in the dispatcher.
  if (result == -1) {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
      dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void ThreadLoop::StopWaiting() {
  for (QEventLoop* loop : waits_) loop->exit(0);
}

ThreadLoop& CurrentThreadLoop() {
  if (!currentLoop) {
    const std::shared_ptr<ThreadQueue>& queue = CurrentThreadQueue();
    EnsureQtApplication();
    currentLoop = std::make_unique<ThreadLoop>(queue);
  }
  return *currentLoop;
}

ThreadLoop* CurrentThreadLoopIfAny() { return currentLoop.get(); }

void ServeQtEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
