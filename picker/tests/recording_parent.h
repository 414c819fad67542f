// A top-level window that keeps the codes of the WM_NOTIFY messages its children send.
#pragma once

#include <vector>

#include "platform/ui/window.h"

namespace pickertest {

class RecordingParent final : public Window {
 public:
  std::vector<UINT> codes;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
    return Window::WindowProc(message, wParam, lParam);
  }
};

}  // namespace pickertest
