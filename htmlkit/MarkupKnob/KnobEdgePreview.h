// The attributes page's preview (control 208): filled with the page's colour and framed with the
// chosen border's edge.
#pragma once

#include "platform/ui/colors.h"
#include "platform/ui/window.h"

class KnobEdgePreview final : public Window {
 public:
  // Repaints with the colour and the edge of the border style.
  void Show(COLORREF fill, SHORT borderStyle);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  COLORREF fill_ = 0;
  SHORT borderStyle_ = 0;
};
