// FrameSplitter: the splitter of the system's frames, with flat, etched bars.
#pragma once

#include "platform/ui/splitter.h"

class FrameSplitter : public SplitterWindow {
 public:
  // Stores width and height as the column's and the row's ideal sizes and makes the window a
  // visible child with the pane's id; true when it has a window handle.
  bool CreatePane(int row, int column, Window* window, int width, int height);

 protected:
  // A bar: a button-face fill with an etched edge, inset by 2 across it, on its long sides. A
  // border: two button-face frames (the rectangle and the rectangle inset by 1). Other parts:
  // nothing. Without a painter, the splitter's own handling.
  void OnDrawSplitter(QPainter* painter, SplitType type, const RECT& rect) override;
};
