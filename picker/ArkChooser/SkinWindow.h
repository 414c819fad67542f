// SkinWindow: the base of the picker's small self-painted child windows. When its window is made
// it takes the system's window colour and the icon-title font; it paints its background in that
// colour, lays itself out again and repaints on every size change, and keeps exceptions from
// leaving its window procedure (each is reported and the message answers 0).
#pragma once

#include <QFont>

#include "platform/ui/colors.h"
#include "platform/ui/window.h"

class SkinWindow : public Window {
 public:
  SkinWindow() = default;

  // Lays the window's contents out again; nothing here.
  virtual void RecalcLayout() {}

  COLORREF Background() const { return background_; }
  // The icon-title font as the system describes it (11-point Arial when it describes none).
  const QFont& FontDescription() const { return font_; }

 protected:
  // Every message, inside the exception guard.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) final;
  // The messages of the window: WM_CREATE takes the colour and the font, WM_SIZE lays out and
  // repaints, WM_ERASEBKGND fills with the colour.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  COLORREF background_ = 0x00FFFFFF;
  QFont font_;
};
