/*
 * Measures one word-wrapped bold text and paints it over a background in the system's caption
 * colours. Window creation, a new text and a resize (through the base's WM_SIZE) each lead to
 * RecalcLayout, which hands the client rectangle to Measure. The rectangle stored there is the one
 * Paint draws into, so measuring has to come before painting and both have to use the same font.
 */
#include "picker/ArkChooser/SettingsCaption.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "platform/ui/colors.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"

SettingsCaption::~SettingsCaption() { DestroyWindow(); }

void SettingsCaption::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  // Without a window the text is only kept; WM_CREATE measures it later.
  if (!Handle()) return;
  RecalcLayout();
  InvalidateRect(Handle(), nullptr, FALSE);
}

void SettingsCaption::RecalcLayout() {
  if (!Handle()) return;
  RECT client{};
  GetClientRect(Handle(), &client);
  Measure(client.left, client.top, client.right, client.bottom);
}

void SettingsCaption::Measure(int left, int, int right, int) {
  if (!Handle()) return;
  ++measurements_;
  textRect_ = RECT{0, 0, right - left, 0};
  const QFontMetrics metrics(hasBold_ ? bold_ : FontDescription());
  const QRect measured =
      metrics.boundingRect(QRect(0, 0, std::max(1, right - left), 0),
                           Qt::TextWordWrap | Qt::AlignLeft, QString::fromUtf8(text_.c_str()));
  // The 4 extra pixels are a margin of 2 on each side: a text 100 wide gives right = 104, and
  // Paint draws from x = 2 with a width of 104 - 4 = 100.
  textRect_.right = (text_.empty() ? 0 : measured.width()) + 4;
  textRect_.bottom = text_.empty() ? 0 : measured.height();
}

void SettingsCaption::Paint(QPainter& painter) {
  try {
    const bool active = Active();
    const QColor text =
        ColorOf(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const QColor back = ColorOf(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    painter.fillRect(Widget()->rect(), back);
    painter.setFont(hasBold_ ? bold_ : FontDescription());
    painter.setPen(text);
    const QRect area(textRect_.left + 2, textRect_.top, textRect_.right - textRect_.left - 4,
                     textRect_.bottom - textRect_.top);
    painter.drawText(area, Qt::TextWordWrap | Qt::AlignLeft, QString::fromUtf8(text_.c_str()));
  } catch (...) {
  }
}

LRESULT SettingsCaption::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // The base goes first because it sets the font that bold_ is copied from.
      if (SkinWindow::HandleMessage(message, wParam, lParam) == -1) return -1;
      if (!hasBold_) {
        bold_ = FontDescription();
        bold_.setBold(true);
        if (bold_.family().isEmpty()) bold_ = QFont("Arial", 11);
        hasBold_ = true;
      }
      RecalcLayout();
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole widget itself, so the base's fill in the window colour is left out.
      return TRUE;
    case WM_PAINT:
      if (QPainter* painter = PaintPainter(wParam)) Paint(*painter);
      return 0;
    case WM_LBUTTONDOWN: {
      NMHDR header{};
      return NotifyParent(Handle(), &header, kNotifyClick);
    }
    default:
      return SkinWindow::HandleMessage(message, wParam, lParam);
  }
}
