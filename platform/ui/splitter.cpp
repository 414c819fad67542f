/*
 * Divides a window into rows and columns of child windows and lets the user move the bars between
 * them. Each row and column is a Track with a wanted, a smallest and a current size. SplitSizes
 * turns the first two into the third, Lay stores the result, and RecalcLayout moves the panes to
 * match. Painting and bar hit-testing read only the current sizes, so a changed ideal or minimum
 * shows after the next RecalcLayout. A drag works the same way: it rewrites one track's ideal and
 * lays everything out again.
 */
#include "platform/ui/splitter.h"

#include <QCursor>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/ui/colors.h"
#include "platform/ui/window_api.h"

// Works from the first track to the last, taking each size off the room left. With total 100,
// border 2, gap 7 and ideals 30 and 0, room is 89 and the sizes are 30 and 59. If the second track
// has a minimum of 70, the first is cut to 89 - 70 = 19.
std::vector<int> SplitSizes(int total, int border, int gap, const std::vector<int>& ideals,
                            const std::vector<int>& minimums) {
  const size_t n = ideals.size();
  std::vector<int> sizes(n, 0);
  // Without this, n - 1 would wrap around for an empty list and the last element would not exist.
  if (n == 0) return sizes;
  // Room for the panes themselves: the borders of the outer edge and the gaps come off.
  int room = total - 2 * border - static_cast<int>(n - 1) * gap;
  for (size_t i = 0; i + 1 < n; ++i) {
    int minimumAfter = 0;
    for (size_t j = i + 1; j < n; ++j) minimumAfter += j < minimums.size() ? minimums[j] : 0;
    const int minimum = i < minimums.size() ? minimums[i] : 0;
    int size = std::max(ideals[i], minimum);
    // Comes after the track's own minimum, so in a tight window the minimums of the later tracks
    // win over it.
    size = std::min(size, room - minimumAfter);
    // The room less the later minimums can be negative in a very small window.
    size = std::max(size, 0);
    sizes[i] = size;
    room -= size;
  }
  sizes[n - 1] = std::max(room, 0);
  return sizes;
}

BOOL SplitterWindow::CreateStatic(HWND parent, int rows, int columns, DWORD style, UINT id) {
  // Ids are numbered 16 to a row, so a column 16 would share its id with column 0 of the next row.
  if (Handle() || rows < 1 || columns < 1 || rows > 16 || columns > 16) return FALSE;
  // The tracks are in place before Create, so a layout run while the window is being made finds
  // them.
  rows_.assign(static_cast<size_t>(rows), Track{});
  columns_.assign(static_cast<size_t>(columns), Track{});
  RECT client{0, 0, 0, 0};
  GetClientRect(parent, &client);
  return Create(parent, client, id, style | WS_CHILD);
}

// Panes are looked up by id each time; the splitter keeps no list of them.
HWND SplitterWindow::GetPane(int row, int column) const {
  return Handle() ? GetDlgItem(Handle(), static_cast<int>(IdFromRowCol(row, column))) : nullptr;
}

BOOL SplitterWindow::CreateView(int row, int column, Window* pane, SIZE ideal) {
  if (!pane || row < 0 || row >= Rows() || column < 0 || column >= Columns()) return FALSE;
  // A row's height is shared by its panes, as is a column's width, so the pane made last in a row
  // or column decides its ideal.
  rows_[static_cast<size_t>(row)].ideal = ideal.cy;
  columns_[static_cast<size_t>(column)].ideal = ideal.cx;
  if (!pane->Create(Handle(), RECT{0, 0, ideal.cx, ideal.cy}, IdFromRowCol(row, column),
                    WS_CHILD | WS_VISIBLE))
    return FALSE;
  // Replaces the provisional rectangle given to Create with the pane's real place.
  RecalcLayout();
  return pane->Handle() != nullptr;
}

// Only stores the values; call RecalcLayout to apply them. An index out of range is ignored.
void SplitterWindow::SetColumnInfo(int column, int ideal, int minimum) {
  if (column < 0 || column >= Columns()) return;
  columns_[static_cast<size_t>(column)].ideal = ideal;
  columns_[static_cast<size_t>(column)].minimum = minimum;
}

// Either pointer may be null. For an index out of range neither value is written.
void SplitterWindow::GetColumnInfo(int column, int* current, int* minimum) const {
  if (column < 0 || column >= Columns()) return;
  if (current) *current = columns_[static_cast<size_t>(column)].current;
  if (minimum) *minimum = columns_[static_cast<size_t>(column)].minimum;
}

void SplitterWindow::SetRowInfo(int row, int ideal, int minimum) {
  if (row < 0 || row >= Rows()) return;
  rows_[static_cast<size_t>(row)].ideal = ideal;
  rows_[static_cast<size_t>(row)].minimum = minimum;
}

void SplitterWindow::GetRowInfo(int row, int* current, int* minimum) const {
  if (row < 0 || row >= Rows()) return;
  if (current) *current = rows_[static_cast<size_t>(row)].current;
  if (minimum) *minimum = rows_[static_cast<size_t>(row)].minimum;
}

// Updates the current sizes only and moves no window.
void SplitterWindow::Lay() {
  if (!Widget()) return;
  auto split = [](std::vector<Track>& tracks, int total) {
    std::vector<int> ideals, minimums;
    for (const Track& t : tracks) {
      ideals.push_back(t.ideal);
      minimums.push_back(t.minimum);
    }
    const std::vector<int> sizes = SplitSizes(total, kBorder, kGap, ideals, minimums);
    for (size_t i = 0; i < tracks.size(); ++i) tracks[i].current = sizes[i];
  };
  split(columns_, Widget()->width());
  split(rows_, Widget()->height());
}

// Each pane starts one gap after the end of the one before. Columns of 30 and 59 in a width of 100
// start at 2 and 2 + 30 + 7 = 39, and the second ends at 98, leaving the border.
void SplitterWindow::RecalcLayout() {
  Lay();
  if (!Widget()) return;
  int y = kBorder;
  for (int r = 0; r < Rows(); ++r) {
    int x = kBorder;
    const int height = rows_[static_cast<size_t>(r)].current;
    for (int c = 0; c < Columns(); ++c) {
      const int width = columns_[static_cast<size_t>(c)].current;
      if (HWND pane = GetPane(r, c)) SetWindowPos(pane, nullptr, x, y, width, height, SWP_NOZORDER);
      x += width + kGap;
    }
    y += height + kGap;
  }
  // The bars have moved too, and they are painted by the splitter itself, not by a pane.
  Widget()->update();
}

void SplitterWindow::OnDrawSplitter(QPainter* painter, SplitType type, const RECT& rect) {
  if (!painter) {
    InvalidateRect(Handle(), &rect, TRUE);
    return;
  }
  if (type == kSplitBorder) return;
  painter->fillRect(rect.left, rect.top, RectWidth(rect), RectHeight(rect),
                    ColorOf(GetSysColor(COLOR_BTNFACE)));
}

void SplitterWindow::Paint(QPainter* painter) {
  if (!Widget()) return;
  const int width = Widget()->width();
  const int height = Widget()->height();
  // Borders around the panes, then the bars over the whole gaps between them.
  int y = 0;
  for (int r = 0; r < Rows(); ++r) {
    const int h = rows_[static_cast<size_t>(r)].current + 2 * kBorder;
    int x = 0;
    for (int c = 0; c < Columns(); ++c) {
      const int w = columns_[static_cast<size_t>(c)].current + 2 * kBorder;
      OnDrawSplitter(painter, kSplitBorder, RECT{x, y, x + w, y + h});
      // Moves on by the track's size plus the gap, since w already holds both borders. A column of
      // 30 has its border from 0 to 34, and the next one starts at 37.
      x += w + kGap - 2 * kBorder;
    }
    y += h + kGap - 2 * kBorder;
  }
  int x = kBorder;
  for (int c = 0; c + 1 < Columns(); ++c) {
    x += columns_[static_cast<size_t>(c)].current;
    // Drawn after the borders because it covers their inner sides: with a first column of 30 the
    // bar spans 32 to 39.
    OnDrawSplitter(painter, kSplitBar, RECT{x, 0, x + kGap, height});
    x += kGap;
  }
  y = kBorder;
  for (int r = 0; r + 1 < Rows(); ++r) {
    y += rows_[static_cast<size_t>(r)].current;
    OnDrawSplitter(painter, kSplitBar, RECT{0, y, width, y + kGap});
    y += kGap;
  }
}

LRESULT SplitterWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Which bar lies under a point of the client area: its track index, -1 for none.
  auto barAt = [&](int at, const std::vector<Track>& tracks) {
    int edge = kBorder;
    // The last track has no bar after it. With a first track of 30, positions 32 to 38 hit bar 0.
    for (size_t i = 0; i + 1 < tracks.size(); ++i) {
      edge += tracks[i].current;
      if (at >= edge && at < edge + kGap) return static_cast<int>(i);
      edge += kGap;
    }
    return -1;
  };
  switch (message) {
    case WM_CREATE:
      // Qt reports moves without a pressed button only when tracking is on, and the cursor change
      // over a bar depends on them.
      Widget()->setMouseTracking(true);
      break;
    case WM_SIZE:
      RecalcLayout();
      break;
    case WM_ERASEBKGND:
      if (QPainter* painter = PaintPainter(wParam))
        painter->fillRect(Widget()->rect(), ColorOf(GetSysColor(COLOR_BTNFACE)));
      return TRUE;
    case WM_PAINT:
      Paint(PaintPainter(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      const int column = barAt(x, columns_);
      // Where two bars cross, the one between columns is taken.
      const int row = column < 0 ? barAt(y, rows_) : -1;
      if (column < 0 && row < 0) return 0;
      dragging_ = true;
      dragColumns_ = column >= 0;
      dragIndex_ = dragColumns_ ? column : row;
      const std::vector<Track>& tracks = dragColumns_ ? columns_ : rows_;
      int start = kBorder;
      for (int i = 0; i < dragIndex_; ++i) start += tracks[static_cast<size_t>(i)].current + kGap;
      // The distance from the bar's near edge to the press, kept so that the bar does not jump to
      // the pointer.
      dragOffset_ =
          (dragColumns_ ? x : y) - (start + tracks[static_cast<size_t>(dragIndex_)].current);
      return 0;
    }
    case WM_MOUSEMOVE: {
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      if (!dragging_) {
        if (Widget()) {
          if (barAt(x, columns_) >= 0)
            Widget()->setCursor(Qt::SplitHCursor);
          else if (barAt(y, rows_) >= 0)
            Widget()->setCursor(Qt::SplitVCursor);
          else
            Widget()->unsetCursor();
        }
        return 0;
      }
      std::vector<Track>& tracks = dragColumns_ ? columns_ : rows_;
      int start = kBorder;
      for (int i = 0; i < dragIndex_; ++i) start += tracks[static_cast<size_t>(i)].current + kGap;
      // Pressed at 35 on a bar at 32, the offset is 3; a move to 45 gives 45 - 3 - 2 = 40. The
      // minimums are applied by SplitSizes, and later resizes start from this ideal.
      tracks[static_cast<size_t>(dragIndex_)].ideal =
          std::max((dragColumns_ ? x : y) - dragOffset_ - start, 0);
      RecalcLayout();
      return 0;
    }
    case WM_LBUTTONUP:
      dragging_ = false;
      return 0;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
