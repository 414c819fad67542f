// A static splitter: a window divided into rows and columns of panes, with bars between them that
// the user drags. Panes are child windows with the pane ids (IdFromRowCol); a splitter may itself
// be the pane of another. The pane arithmetic (SplitSizes) is plain C++.
#pragma once

#include <vector>

#include "platform/ui/window.h"

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

class SplitterWindow : public Window {
 public:
  enum SplitType { kSplitBox, kSplitBar, kSplitIntersection, kSplitBorder };
  static constexpr int kBorder = 2;  // around each pane
  static constexpr int kGap = 7;     // between two panes, bar and borders included

  // Makes the splitter as a visible child of parent, with rows by columns panes (each at most
  // 16). FALSE when it exists or the counts are out of range.
  BOOL CreateStatic(HWND parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                    UINT id = AFX_IDW_PANE_FIRST);
  static UINT IdFromRowCol(int row, int column) {
    return AFX_IDW_PANE_FIRST + static_cast<UINT>(row) * 16 + static_cast<UINT>(column);
  }
  // The pane window at (row, column); NULL when there is none yet.
  HWND GetPane(int row, int column) const;
  // Makes `pane` as a visible child with the pane's id; its size becomes the row's and column's
  // ideal size. FALSE when the pane could not be made.
  BOOL CreateView(int row, int column, Window* pane, SIZE ideal);

  // The column's ideal width and smallest width; Get answers the current width.
  void SetColumnInfo(int column, int ideal, int minimum);
  void GetColumnInfo(int column, int* current, int* minimum) const;
  void SetRowInfo(int row, int ideal, int minimum);
  void GetRowInfo(int row, int* current, int* minimum) const;
  // Places the panes for the current size.
  void RecalcLayout();

  int Rows() const { return static_cast<int>(rows_.size()); }
  int Columns() const { return static_cast<int>(columns_.size()); }

 protected:
  // Draws one part of the splitter: the bars between panes and the borders around them. With a
  // NULL painter the part is only to be repainted. The base fills bars with the button face.
  virtual void OnDrawSplitter(QPainter* painter, SplitType type, const RECT& rect);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Track {
    int ideal = 0;
    int minimum = 0;
    int current = 0;
  };
  // The rectangles of the panes and of the bars for the client size.
  void Lay();
  void Paint(QPainter* painter);

  std::vector<Track> rows_;
  std::vector<Track> columns_;
  // A bar being dragged: true for a bar between columns; its index (the track before it).
  bool dragging_ = false;
  bool dragColumns_ = false;
  int dragIndex_ = 0;
  int dragOffset_ = 0;
};

// The sizes of tracks (columns or rows) that share `total` pixels with `gap` pixels between two
// and `border` pixels around each: every track but the last gets its ideal size (at least its
// minimum, and no more than leaves the following tracks their minimums), the last the rest (at
// least 0).
std::vector<int> SplitSizes(int total, int border, int gap, const std::vector<int>& ideals,
                            const std::vector<int>& minimums);
