// A tool bar's button clicked as the user clicks it: the pointer on the button's middle, through
// the display (x_input.h).
#pragma once

#include "platform/com/messages.h"
#include "platform/ui/toolbar_messages.h"
#include "platform/ui/window_api.h"
#include "testsupport/ui_test.h"
#include "testsupport/x_input.h"

namespace tamsel::testing {

// Clicks the button `id` of the tool bar window once the button is shown and enabled (waiting up
// to waitMs for that); false when it is not by then, or when no input can be sent.
inline bool ClickToolbarButton(HWND toolbar, UINT id, int waitMs = 10000) {
  if (!RunUntil(
          [&] {
            return SendMessage(toolbar, TB_ISBUTTONENABLED, id, 0) != 0 &&
                   SendMessage(toolbar, TB_ISBUTTONHIDDEN, id, 0) == 0;
          },
          waitMs))
    return false;
  RECT r{};
  if (!SendMessage(toolbar, TB_GETRECT, id, reinterpret_cast<LPARAM>(&r))) return false;
  POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (!ClientToScreen(toolbar, &middle)) return false;
  return ClickAt(middle.x, middle.y);
}

}  // namespace tamsel::testing
