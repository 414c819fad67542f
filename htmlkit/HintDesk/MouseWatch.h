// The note server's watch over the mouse moves of its process while a note is shown: an event
// filter of the application (never of other programs).
#pragma once

#include <QObject>

class NoteServer;

class MouseWatch final : public QObject {
 public:
  // Installs itself on the application.
  explicit MouseWatch(NoteServer* server);
  ~MouseWatch() override;
  // Watches no more (the object itself may go later).
  void Stop();

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  NoteServer* server_;
};
