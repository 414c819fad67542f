// MainFrame: the browser's one top-level window, with no menu bar and no tool bars of its own. Its
// client area is split into the category tree pane (top left), the annotation pane (bottom left)
// and the HTML view (right). It keeps, per user in the database, its normal rectangle and show
// state and the width of the left column; it keeps its title in step with the page shown; and it
// is what the ArkBrowser class shows a category through.
#pragma once

#include "Common/UI/FrameSplitter.h"
#include "browser/TreePane/AnnotationPane.h"
#include "browser/Tamsel/HtmlView.h"
#include "browser/TreePane/TreeFace.h"
#include "platform/ui/window.h"

// Where the frame goes: the stored rectangle when it is not empty, brought onto the screens
// (limited to their size, then moved so that all of it lies on them); otherwise `fallback`.
RECT PlaceFrame(const RECT& stored, const RECT& fallback, const RECT& screens);

// The pane sizes for a client area of width by height: the left column's width (the stored one, or
// a quarter of the width) and the tree pane's height (four fifths of the height, truncated; a
// stored height counts only when it is at most the fifth left below that). -1 means none stored.
struct PaneSizes {
  int column;
  int treeHeight;
};
PaneSizes FramePaneSizes(int width, int height, int storedColumn, int storedTreeHeight);

class MainFrame final : public Window {
 public:
  MainFrame() = default;
  ~MainFrame() override;

  // Reads the stored layouts, then makes the window with `style` (overlapped) at the stored
  // rectangle or a default one; FALSE when the window could not be made.
  BOOL LoadFrame(DWORD style);
  // The show command for the first showing (SW_SHOWNORMAL unless stored otherwise).
  int ShowState() const { return showState_; }

  // Shows the category's page and selects it in the tree pane once the tree has it; flag is not
  // used.
  void DisplayCategory(const GUID& id, BOOL flag);
  // Sets the title from the page shown: "<page title> - Tamsel Category Browser".
  void Retitle();

  TreeFace& Tree() { return tree_; }
  HtmlView& View() { return view_; }
  AnnotationPane& Annotation() { return annotation_; }
  FrameSplitter& Columns() { return columns_; }
  FrameSplitter& Rows() { return rows_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // Reads the window and splitter layouts into the members; the defaults stay on any failure.
  RECT ReadLayouts();
  void OnCreate();
  void StoreLayouts();

  int showState_ = 1;
  int rowHeight_ = -1;
  int columnWidth_ = -1;
  HICON smallIcon_ = nullptr;
  HICON bigIcon_ = nullptr;
  FrameSplitter columns_;
  FrameSplitter rows_;
  HtmlView view_;
  TreeFace tree_;
  AnnotationPane annotation_;
};
