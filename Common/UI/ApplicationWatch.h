// ApplicationWatch: an event filter of the process's application, for what a component watches in
// its own process while something of it is open (keys that close popups, mouse moves that hide a
// note). It keeps its module loaded while it lives, and can be stopped at once and deleted from
// the event loop, since it may be stopped from within its own Watch.
#pragma once

#include <QObject>
#include <memory>

class ApplicationWatch : public QObject {
 public:
  // Installs itself on the application.
  ApplicationWatch();
  ~ApplicationWatch() override;
  ApplicationWatch(const ApplicationWatch&) = delete;
  ApplicationWatch& operator=(const ApplicationWatch&) = delete;

  // Watches no more.
  void Stop();

 protected:
  // Every event of the application while the watch runs; true consumes it.
  virtual bool Watch(QObject* receiver, QEvent* event) = 0;

 private:
  bool eventFilter(QObject* receiver, QEvent* event) final;

  bool watching_ = true;
};

// Stops the watch now and deletes it once the event loop runs again.
template <class Watch>
void Retire(std::unique_ptr<Watch>& watch) {
  if (!watch) return;
  watch->Stop();
  watch.release()->deleteLater();
}
