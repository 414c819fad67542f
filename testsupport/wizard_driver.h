// Drives the administration's wizards (one-page wizard sheets) as a user does while a steward
// method runs them in loops of its own: steps that each wait until they can act on the wizard's
// sheet (found by its caption) and then act, looked at every 20 ms. A driver that has not finished
// its steps after a minute, or whose wizard is still up 10 s after its last step, cancels whatever
// sheet of its caption is up, so that a failing test ends.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/messages.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/window.h"
#include "platform/ui/window_api.h"

namespace tamsel::testing {

// The captions of the administration's wizards.
inline constexpr char kCreationWizard[] = "Category Database Creation and Initialization";
inline constexpr char kBackupWizard[] = "Category Database Backup";
inline constexpr char kRestorationWizard[] = "Category Database Restoration";
inline constexpr char kRemovalWizard[] = "Category Database Removal and Destruction";

// The sheet of that caption on the screen; NULL when none is.
inline HWND SheetCaptioned(const std::string& caption) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible() || widget->windowTitle().toStdString() != caption) continue;
    if (Window* window = Window::FromWidget(widget)) return window->Handle();
  }
  return nullptr;
}

inline HWND PageOf(HWND sheet) {
  return reinterpret_cast<HWND>(SendMessage(sheet, PSM_INDEXTOHWND, 0, 0));
}

inline std::string TextOf(HWND window) {
  char text[1024] = "";
  GetWindowText(window, text, sizeof text);
  return text;
}

inline void Click(HWND button) {
  if (Window* window = Window::FromHandle(button))
    QTest::mouseClick(window->Widget(), Qt::LeftButton);
}

class WizardDriver {
 public:
  // A step: acts and answers true once it can (it is asked again until then).
  using Step = std::function<bool(HWND sheet, HWND page)>;

  explicit WizardDriver(std::string caption) : caption_(std::move(caption)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }

  WizardDriver& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  // Presses Finish once it is enabled; Close once Cancel reads "Close"; Cancel.
  WizardDriver& Finish() {
    return Then([](HWND sheet, HWND) {
      if (!IsWindowEnabled(GetDlgItem(sheet, IDOK))) return false;
      Click(GetDlgItem(sheet, IDOK));
      return true;
    });
  }
  WizardDriver& Close() {
    return Then([](HWND sheet, HWND) {
      if (TextOf(GetDlgItem(sheet, IDCANCEL)) != "Close") return false;
      Click(GetDlgItem(sheet, IDCANCEL));
      return true;
    });
  }
  WizardDriver& Cancel() {
    return Then([](HWND sheet, HWND) {
      Click(GetDlgItem(sheet, IDCANCEL));
      return true;
    });
  }

  void Start() {
    clock_.start();
    timer_.start(20);
  }
  bool Done() const { return next_ == steps_.size(); }
  bool TimedOut() const { return timedOut_; }

 private:
  void Tick() {
    HWND sheet = SheetCaptioned(caption_);
    // Steps that never come to pass, or a wizard that stays after the last one: Cancel ends it.
    if (clock_.elapsed() > (Done() ? doneAt_ + 10000 : 60000)) {
      timedOut_ = true;
      if (sheet) Click(GetDlgItem(sheet, IDCANCEL));
      return;
    }
    if (Done()) {
      if (!sheet) timer_.stop();
      return;
    }
    if (!sheet || busy_) return;
    busy_ = true;  // a step's click may run loops that tick again
    if (steps_[next_](sheet, PageOf(sheet)) && ++next_ == steps_.size()) doneAt_ = clock_.elapsed();
    busy_ = false;
  }

  std::string caption_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 doneAt_ = 0;
  bool busy_ = false;
  bool timedOut_ = false;
};

}  // namespace tamsel::testing
