// The progress bar: a QProgressBar without text, moved by the PBM_ messages.
#include <QProgressBar>
#include <algorithm>

#include "platform/ui/controls.h"

QWidget* ProgressControl::MakeWidget(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setFocusPolicy(Qt::NoFocus);
  return bar;
}

namespace {

// QProgressBar ignores a value outside its range and resets itself below it when the range moves
// away from its value; the bar here keeps its position within the range instead.
void SetClamped(QProgressBar* bar, long long value) {
  bar->setValue(static_cast<int>(std::clamp<long long>(value, bar->minimum(), bar->maximum())));
}

LRESULT SetRange(QProgressBar* bar, int low, int high, int previous) {
  const LRESULT old = MAKELPARAM(bar->minimum(), bar->maximum());
  bar->setRange(low, high < low ? low : high);
  SetClamped(bar, previous);
  return old;
}

}  // namespace

LRESULT ProgressControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* bar = qobject_cast<QProgressBar*>(Widget());
  if (!bar) return Window::WindowProc(message, wParam, lParam);
  const int previous = bar->value();
  switch (message) {
    case PBM_SETRANGE:
      return SetRange(bar, LOWORD(static_cast<uintptr_t>(lParam)),
                      HIWORD(static_cast<uintptr_t>(lParam)), previous);
    case PBM_SETRANGE32:
      return SetRange(bar, static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam),
                      previous);
    case PBM_SETPOS:
      SetClamped(bar, static_cast<INT_PTR>(wParam));
      return previous;
    case PBM_DELTAPOS:
      SetClamped(bar, previous + static_cast<long long>(static_cast<INT_PTR>(wParam)));
      return previous;
    case PBM_SETSTEP: {
      const int old = step_;
      step_ = static_cast<int>(static_cast<INT_PTR>(wParam));
      return old;
    }
    case PBM_STEPIT: {
      const long long next = static_cast<long long>(previous) + step_;
      bar->setValue(next > bar->maximum() ? bar->minimum() + static_cast<int>(next - bar->maximum())
                                          : static_cast<int>(next));
      return previous;
    }
    case PBM_GETPOS:
      return previous;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
