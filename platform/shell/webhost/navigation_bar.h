// NavigationBar: the web host's tool bar: back, forward, reload and stop, the address box, and one
// checkable button per band the host offers. Each button sends its command to the bar's parent
// (WM_COMMAND, the command id, code 0); Return in the address box sends kGo.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/images.h"
#include "platform/ui/window.h"

class QLineEdit;
class QToolButton;
class QHBoxLayout;

namespace webhost {

class NavigationBar final : public Window {
 public:
  static constexpr UINT kBack = 0x7001;
  static constexpr UINT kForward = 0x7002;
  static constexpr UINT kReload = 0x7003;
  static constexpr UINT kStop = 0x7004;
  static constexpr UINT kGo = 0x7005;
  // The band buttons' commands: kFirstBand + the button's index.
  static constexpr UINT kFirstBand = 0x7100;

  std::string Address() const;
  void SetAddress(const std::string& url);
  void FocusAddress();
  // Adds a band button with its text and, when given, its normal and hot pictures.
  void AddBandButton(const std::string& text, const QIcon& icon, const QIcon& hot);
  void SetBandChecked(size_t index, bool checked);
  // The widgets, for tests.
  QToolButton* BandButton(size_t index) const;
  QLineEdit* AddressBox() const { return address_; }

 protected:
  QWidget* MakeWidget(QWidget* parent) override;

 private:
  QToolButton* AddButton(const char* themeIcon, const char* text, const char* tip, UINT command);
  void SendCommand(UINT command);

  QWidget* bar_ = nullptr;
  QHBoxLayout* row_ = nullptr;
  QLineEdit* address_ = nullptr;
  std::vector<QToolButton*> bands_;
};

}  // namespace webhost
