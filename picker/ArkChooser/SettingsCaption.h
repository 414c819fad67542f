// SettingsCaption: the strip at the top of the picker pane that shows the host's settings text,
// word-wrapped and bold, in the colours of a window caption: active while the picker's tree has
// the focus or the picker is read-only, inactive otherwise. A click on it tells the parent
// (WM_NOTIFY code 7) and changes nothing.
#pragma once

#include <QFont>
#include <string>

#include "picker/ArkChooser/SkinWindow.h"

class SettingsCaption final : public SkinWindow {
 public:
  static constexpr UINT kNotifyClick = 7;

  SettingsCaption() = default;
  ~SettingsCaption() override;

  // A new text is kept and, while the window exists, measured and repainted; the same text
  // changes nothing.
  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  // Measures the word-wrapped text for the width right - left (when the window exists).
  void Measure(int left, int top, int right, int bottom);
  void RecalcLayout() override;
  // The last measurement: left and top 0, the widest line 4 pixels wider, the text's height.
  const RECT& TextRect() const { return textRect_; }
  // How often the text was measured (for the tests).
  int Measurements() const { return measurements_; }

  // Written by the pane; a change repaints only when the pane asks.
  bool focusActive = false;
  bool readOnly = false;
  bool Active() const { return focusActive || readOnly; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(QPainter& painter);

  QFont bold_;
  bool hasBold_ = false;
  std::string text_;
  RECT textRect_{0, 0, 0, 0};
  int measurements_ = 0;
};
