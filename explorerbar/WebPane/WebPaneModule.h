// The WebPane library's module object: started by the first request for a class object, ended
// when the module answers that it can be unloaded.
#pragma once

#include "Common/KivModule.h"

class WebPaneModule final : public KivModule {
 public:
  // Starts the module once (the lifetime report); FALSE when the start failed.
  static BOOL Start();
  // Ends a started module.
  static void End();
};
