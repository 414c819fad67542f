// Pages for the property-sheet tests: each logs the notifications it hears ("name:code") into a
// log the test reads, and answers as the test sets it up.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/property_page.h"
#include "platform/ui/window_api.h"

namespace sheet_test {

constexpr int kNameEdit = 300;

inline DialogTemplate PageTemplate(const char* caption) {
  return DialogTemplate{caption,
                        180,
                        80,
                        {{DialogItem::Static, -1, "Name:", 7, 9, 30, 8},
                         {DialogItem::Edit, kNameEdit, "", 40, 7, 130, 14}}};
}

class LogPage : public PropertyPage {
 public:
  LogPage(const DialogTemplate* tmpl, std::string name, std::vector<std::string>* log, UINT id = 0)
      : PropertyPage(tmpl, nullptr, id), name_(std::move(name)), log_(log) {}

  // Set up by the test.
  DWORD wizardButtons = 0;  // set on activation when not 0
  bool skip = false;        // PSN_SETACTIVE answers -1
  int refuseLeaving = 0;    // so many PSN_KILLACTIVE answer TRUE
  int refuseApply = 0;      // so many PSN_APPLY answer PSNRET_INVALID
  int refuseFinish = 0;     // so many PSN_WIZFINISH answer TRUE
  bool refuseCancel = false;
  LRESULT next = 0;  // PSN_WIZNEXT's answer
  std::string text;  // the edit's text, exchanged
  std::function<void(LogPage&)> onActive;

 protected:
  void Log(const std::string& what) { log_->push_back(name_ + ":" + what); }
  void DoDataExchange(DataExchange& dx) override { dx.Text(kNameEdit, text); }
  BOOL OnCmdMsg(UINT id, int code) override {
    if (id == kNameEdit && code == EN_CHANGE) SetModified();
    return PropertyPage::OnCmdMsg(id, code);
  }
  BOOL OnSetActive() override {
    Log("setactive");
    if (skip) return FALSE;
    if (wizardButtons) ::SendMessage(Sheet(), PSM_SETWIZBUTTONS, 0, wizardButtons);
    if (onActive) onActive(*this);
    return PropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    Log("killactive");
    if (refuseLeaving > 0) {
      --refuseLeaving;
      return FALSE;
    }
    return PropertyPage::OnKillActive();
  }
  BOOL OnApply(BOOL closing) override {
    Log(closing ? "apply(closing)" : "apply");
    if (refuseApply > 0) {
      --refuseApply;
      return FALSE;
    }
    return TRUE;
  }
  void OnReset(BOOL byCloseBox) override { Log(byCloseBox ? "reset(closebox)" : "reset"); }
  BOOL OnQueryCancel() override {
    Log("querycancel");
    return !refuseCancel;
  }
  LRESULT OnWizardBack() override {
    Log("wizback");
    return 0;
  }
  LRESULT OnWizardNext() override {
    Log("wiznext");
    return next;
  }
  BOOL OnWizardFinish() override {
    Log("wizfinish");
    if (refuseFinish > 0) {
      --refuseFinish;
      return FALSE;
    }
    return TRUE;
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

// The widget of a sheet's button or a page's control.
inline QWidget* Item(HWND parent, int id) {
  Window* window = Window::FromHandle(GetDlgItem(parent, id));
  return window ? window->Widget() : nullptr;
}

}  // namespace sheet_test
