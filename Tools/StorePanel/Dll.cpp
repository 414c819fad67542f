// StorePanel's entry point: one applet, the management dialog of the database.
#include "Tools/StorePanel/MainDlg.h"
#include "Tools/StorePanel/StorePanelIds.h"
#include "platform/com/com.h"
#include "platform/shell/control_panel.h"

TAMSEL_EXPORT LONG CPlApplet(HWND, UINT message, LPARAM, LPARAM lParam2) {
  switch (message) {
    case CPL_INIT:
      return 1;
    case CPL_GETCOUNT:
      return 1;
    case CPL_INQUIRE: {
      auto* info = reinterpret_cast<CPLINFO*>(lParam2);
      if (info)
        *info = CPLINFO{static_cast<int>(IDI_DATABASE), static_cast<int>(IDS_APPLET_NAME),
                        static_cast<int>(IDS_APPLET_INFO), 0};
      return 0;
    }
    case CPL_DBLCLK: {
      // No owner: this desktop's host has no window of its own.
      MainDlg dialog;
      dialog.DoModal(nullptr);
      return 0;
    }
    default:
      return 0;
  }
}
