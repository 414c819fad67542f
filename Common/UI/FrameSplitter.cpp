/*
 * Creates splitter panes with given ideal sizes and paints bars and borders flat in the
 * button-face colour, leaving the painterless case to the base class.
 */
#include "Common/UI/FrameSplitter.h"

#include <QPainter>

#include "platform/ui/colors.h"
#include "platform/ui/edges.h"

bool FrameSplitter::CreatePane(int row, int column, Window* window, int width, int height) {
  SetColumnInfo(column, width, 0);
  SetRowInfo(row, height, 0);
  return CreateView(row, column, window, SIZE{width, height}) && window->Handle() != nullptr;
}

void FrameSplitter::OnDrawSplitter(QPainter* painter, SplitType type, const RECT& rect) {
  if (!painter) {
    SplitterWindow::OnDrawSplitter(painter, type, rect);
    return;
  }
  const QColor face = ColorOf(GetSysColor(COLOR_BTNFACE));
  switch (type) {
    case kSplitBar: {
      painter->fillRect(rect.left, rect.top, RectWidth(rect), RectHeight(rect), face);
      RECT edge = rect;
      // A bar wider than high is horizontal and gets its lines at top and bottom. One 200 by 7 at
      // top 0 has its edge drawn from 2 to 5; a square bar counts as vertical.
      if (RectWidth(rect) > RectHeight(rect)) {
        edge.top += 2;
        edge.bottom -= 2;
        DrawEdge(*painter, &edge, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
      } else {
        edge.left += 2;
        edge.right -= 2;
        DrawEdge(*painter, &edge, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
      }
      break;
    }
    case kSplitBorder:
      painter->setPen(face);
      painter->setBrush(Qt::NoBrush);
      // drawRect with a one-pixel pen covers one pixel more than the width given, so a 100-pixel
      // border passes 99, and the inner frame 97 to cover 98.
      painter->drawRect(rect.left, rect.top, RectWidth(rect) - 1, RectHeight(rect) - 1);
      painter->drawRect(rect.left + 1, rect.top + 1, RectWidth(rect) - 3, RectHeight(rect) - 3);
      break;
    default:
      break;
  }
}
