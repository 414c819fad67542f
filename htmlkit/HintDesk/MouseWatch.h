// The note server's watch over the mouse moves of its process while a note is shown (never over
// other programs').
#pragma once

#include "Common/UI/ApplicationWatch.h"

class NoteServer;

class MouseWatch final : public ApplicationWatch {
 public:
  explicit MouseWatch(NoteServer* server) : server_(server) {}

 protected:
  bool Watch(QObject* receiver, QEvent* event) override;

 private:
  NoteServer* server_;
};
