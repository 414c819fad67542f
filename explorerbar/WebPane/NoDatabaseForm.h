// NoDatabaseForm: the notice that no database is available, shown in the bar pane in place of the
// tree when the band has no session.
#pragma once

#include "platform/ui/window.h"

class NoDatabaseForm final : public Window {
 public:
  ~NoDatabaseForm() override;
  // Makes the form as a visible child filling rect.
  BOOL CreateForm(HWND parent, const RECT& rect, UINT id);
};
