// The progress bar: a QProgressBar without text, moved by the PBM_ messages.
#include <QProgressBar>

#include "platform/ui/controls.h"

QWidget* ProgressControl::MakeWidget(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setFocusPolicy(Qt::NoFocus);
  return bar;
}

LRESULT ProgressControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* bar = qobject_cast<QProgressBar*>(Widget());
  if (!bar) return Window::WindowProc(message, wParam, lParam);
  const int previous = bar->value();
  // QProgressBar keeps a value within its range itself.
  switch (message) {
    case PBM_SETRANGE: {
      const int low = LOWORD(static_cast<uintptr_t>(lParam));
      const int high = HIWORD(static_cast<uintptr_t>(lParam));
      const LRESULT old = MAKELPARAM(bar->minimum(), bar->maximum());
      bar->setRange(low, high < low ? low : high);
      return old;
    }
    case PBM_SETRANGE32: {
      const int low = static_cast<int>(static_cast<INT_PTR>(wParam));
      const int high = static_cast<int>(lParam);
      const LRESULT old = MAKELPARAM(bar->minimum(), bar->maximum());
      bar->setRange(low, high < low ? low : high);
      return old;
    }
    case PBM_SETPOS:
      bar->setValue(static_cast<int>(static_cast<INT_PTR>(wParam)));
      return previous;
    case PBM_DELTAPOS:
      bar->setValue(previous + static_cast<int>(static_cast<INT_PTR>(wParam)));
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
