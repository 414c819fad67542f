// A top-level window that keeps the codes of the WM_NOTIFY messages its children send, the
// commands and context-menu messages it receives, and adds its own entries to a picker's context
// menu when asked (picker/interfaces/ArkChooserMenu.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "picker/interfaces/ArkChooserMenu.h"
#include "platform/ui/window.h"

namespace pickertest {

class RecordingParent final : public Window {
 public:
  std::vector<UINT> codes;
  std::vector<UINT> commands;
  int contextMenus = 0;
  // What the window adds to a picker's context menu: command ids and texts.
  std::vector<std::pair<UINT, std::string>> menuEntries;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      codes.push_back(header->code);
      if (header->code == kArkChooserMenuNotify)
        for (const auto& [id, text] : menuEntries)
          AppendMenu(reinterpret_cast<ArkChooserMenuNotify*>(lParam)->menu, MF_STRING, id,
                     text.c_str());
    }
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    if (message == WM_CONTEXTMENU) ++contextMenus;
    return Window::WindowProc(message, wParam, lParam);
  }
};

}  // namespace pickertest
