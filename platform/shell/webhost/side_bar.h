// SideBar: the web host's side bar: a caption with the open band's title and a close button over
// the slot whose window the band's window fills. It holds at most one band: opening makes the
// band, gives it the site, asks its information, shows it and gives it the focus; closing is
// CloseDW, SetSite(NULL) and the release, as a web browser does. It forwards the host's commands
// and keys to the band.
#pragma once

#include <string>

#include "platform/shell/desk_band.h"
#include "platform/shell/input_objects.h"
#include "platform/ui/window.h"

class QLabel;

namespace webhost {

class SideBar final : public Window {
 public:
  // The close button's command, sent to the side bar's parent.
  static constexpr UINT kCloseCommand = 0x7101;

  ~SideBar() override;

  // Makes the band of class `band` in the slot with `site` (IInputObjectSite, IOleWindow ...).
  // The band's answer when it cannot be made or lacks IDeskBand; nothing is kept then.
  HRESULT Open(REFCLSID band, IUnknown* site);
  void Close();
  bool IsOpen() const { return band_ != nullptr; }
  const CLSID& OpenBand() const { return clsid_; }
  const std::string& Title() const { return title_; }

  // Exec(NULL, id) on the band (OLECMDID_REFRESH, OLECMDID_STOP); S_FALSE without one.
  HRESULT Exec(DWORD id);
  // The band's TranslateAcceleratorIO: S_OK when it used the key.
  HRESULT TranslateKey(MSG* msg);
  // UIActivateIO(TRUE) on the band.
  void Activate();

  // The window the band's window is a child of.
  HWND Slot() const { return slot_.Handle(); }
  // The band's own window; NULL without one.
  HWND BandWindow() const;

 protected:
  QWidget* MakeWidget(QWidget* parent) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The slot: the band's window fills it.
  class BandSlot final : public Window {
   protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  };

  BandSlot slot_;
  QLabel* caption_ = nullptr;
  IDeskBand* band_ = nullptr;  // one reference
  CLSID clsid_{};
  std::string title_;
};

}  // namespace webhost
