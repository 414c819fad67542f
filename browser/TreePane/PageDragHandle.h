// PageDragHandle: a small handle in the tree pane, under its tool bar, from which the current
// category or object and the page's URL are dragged (to a file manager, another program or a
// category of the tree) — what a window's title-bar icon offers where the window system has no
// such drag. A click without a drag does nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/base/guid.h"
#include "platform/ui/images.h"
#include "platform/ui/window.h"

class PageDragHandle final : public Window {
 public:
  // What is dragged: the current id (GUID_NULL for none), whether it is a category, and the URL.
  struct Offer {
    GUID id = GUID_NULL;
    bool category = false;
    std::string url;
  };
  explicit PageDragHandle(std::function<Offer()> offer) : offer_(std::move(offer)) {}
  ~PageDragHandle() override;

  static constexpr int kSize = 16;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The drop effect; none when nothing was dragged or dropped.
  DWORD Drag();

  std::function<Offer()> offer_;
  HICON icon_ = nullptr;
};
