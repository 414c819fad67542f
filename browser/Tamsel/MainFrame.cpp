/*
 * Builds the browser's window from two nested splitters and carries its layout from one run to the
 * next. LoadFrame reads the stored layout before it creates the window, because WM_CREATE runs
 * OnCreate, which sizes the panes from those values. A page-change notification without data sets
 * the title again. WM_DESTROY stores the layout and posts the quit that ends the message loop.
 */
#include "browser/Tamsel/MainFrame.h"

#include "Common/ReportMacros.h"
#include "browser/Tamsel/BrowserIds.h"
#include "browser/Tamsel/FrameLayouts.h"
#include "client/ActionManager/HostLayout.h"
#include "client/StockIds.h"
#include "platform/com/messages.h"
#include "platform/ui/images.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"

RECT PlaceFrame(const RECT& stored, const RECT& fallback, const RECT& screens) {
  // An empty rectangle, which ReadLayouts also returns when nothing could be read, means no stored
  // place. The size is limited first, since a rectangle larger than the screens could not be moved
  // wholly onto them.
  if (IsRectEmpty(stored)) return fallback;
  return KeepOnScreens(LimitToScreens(stored, screens), screens);
}

PaneSizes FramePaneSizes(int width, int height, int storedColumn, int storedTreeHeight) {
  // With a height of 700, lower is 560 and 140 is left below. A stored tree height of 100 is kept,
  // while 200, or none stored, gives 560.
  const int lower = static_cast<int>(0.8 * height);
  PaneSizes sizes{storedColumn > 0 ? storedColumn : width / 4,
                  storedTreeHeight > 0 ? storedTreeHeight : lower};
  if (sizes.treeHeight > height - lower) sizes.treeHeight = lower;
  return sizes;
}

MainFrame::~MainFrame() {
  // The window goes first: its WM_DESTROY must still reach this class's WindowProc, which reads
  // the splitter, and it uses the icons until it is gone.
  DestroyWindow();
  if (smallIcon_) DestroyIcon(smallIcon_);
  if (bigIcon_) DestroyIcon(bigIcon_);
}

RECT MainFrame::ReadLayouts() {
  RECT stored{0, 0, 0, 0};
  // The accessors are built on layouts, so it is declared before them and outlives them. A throw
  // part way keeps what was read up to then, and a position of 0 counts as none stored.
  try {
    PerUserLayout layouts(kFrameLayoutObject);
    WindowLayout window(layouts, PropID_FrameWindowLayout);
    window.Read();
    stored = window.rect;
    showState_ = window.show;
    SplitterLayout column(layouts, PropID_FrameColumnWidth);
    column.Read();
    if (column.present && column.position != 0) columnWidth_ = column.position;
    SplitterLayout row(layouts, PropID_FrameTreeHeight);
    row.Read();
    if (row.present && row.position != 0) rowHeight_ = row.position;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught retrieving the window layout.");
  }
  return stored;
}

BOOL MainFrame::LoadFrame(DWORD style) {
  // The program's resources and its tree pane's tool bar.
  BrowserResourcesLinked();
  PageCommandResourcesLinked();
  const RECT stored = ReadLayouts();
  const HostScreens screens = CurrentHostScreens();
  // The default size is at most the work area: one of 1024 by 740 gives 1024 by 740, one of 1920
  // by 1040 gives 1100 by 760.
  const SIZE size{std::min<LONG>(1100, RectWidth(screens.work)),
                  std::min<LONG>(760, RectHeight(screens.work))};
  const RECT place = PlaceFrame(stored, CentredIn(screens.work, size), screens.all);
  // WS_VISIBLE is taken out so that the window stays hidden while its panes are built; TundraApp
  // shows it afterwards with ShowState().
  if (!Create(nullptr, place, 0, (style | WS_CLIPCHILDREN | WS_CLIPSIBLINGS) & ~WS_VISIBLE, 0,
              LoadStringText(BrowserModule(), IDR_MAINFRAME).c_str()))
    return FALSE;
  return Handle() != nullptr;
}

void MainFrame::OnCreate() {
  smallIcon_ = reinterpret_cast<HICON>(
      LoadImage(BrowserModule(), IDR_MAINFRAME, IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  bigIcon_ = reinterpret_cast<HICON>(
      LoadImage(BrowserModule(), IDR_MAINFRAME, IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  if (smallIcon_) SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  if (bigIcon_) SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));

  RECT client{0, 0, 0, 0};
  GetClientRect(Handle(), &client);
  const int width = RectWidth(client);
  const int height = RectHeight(client);
  const PaneSizes sizes = FramePaneSizes(width, height, columnWidth_, rowHeight_);

  columns_.CreateStatic(Handle(), 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
  // The row splitter is itself the left cell of the column splitter, by its parent and its child
  // id, so no pane is created for cell (0, 0) of columns_.
  rows_.CreateStatic(columns_.Handle(), 2, 1, WS_CHILD | WS_VISIBLE,
                     SplitterWindow::IdFromRowCol(0, 0));
  rows_.CreatePane(0, 0, &tree_, sizes.column, sizes.treeHeight);
  rows_.CreatePane(1, 0, &annotation_, sizes.column, height - sizes.treeHeight);
  rows_.SetRowInfo(0, sizes.treeHeight, 15);
  rows_.SetRowInfo(1, height - sizes.treeHeight, 15);
  tree_.SetAnnotationPane(&annotation_);
  columns_.CreatePane(0, 1, &view_, width - sizes.column, height);
  columns_.SetColumnInfo(0, sizes.column, 15);
  columns_.SetColumnInfo(1, width - sizes.column, 15);
  tree_.SetHtmlView(&view_);
  tree_.SetFrame(Handle());
  tree_.CreateChildren();
  columns_.RecalcLayout();
  rows_.RecalcLayout();

  // The start: nothing selected in the tree, and the view shows the page of the user's category
  // tree. The selection is not fired: a tree still loading would fire it once loaded, taking the
  // view away from whatever page the user opened meanwhile.
  tree_.SelectInPicker(ArkID_NoSelection, FALSE);
  tree_.NavigateTo(ArkID_CategoryTree, TRUE);
}

void MainFrame::StoreLayouts() {
  try {
    PerUserLayout layouts(kFrameLayoutObject);
    WindowLayout window(layouts, PropID_FrameWindowLayout);
    window.Read();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(Handle(), &placement)) {
      // rcNormalPosition is the restored rectangle even while the window is maximized or
      // minimized, so the next start does not take a maximized size as the normal one.
      const RECT& r = placement.rcNormalPosition;
      window.SetRect(r.left, r.top, r.right, r.bottom);
      window.show = static_cast<LONG>(placement.showCmd);
      window.Write();
    }
    SplitterLayout column(layouts, PropID_FrameColumnWidth);
    // Reading first gives SetPosition the stored width to compare with, so an unchanged width is
    // not written, and it keeps the record's extra values.
    column.Read();
    int width = 0;
    columns_.GetColumnInfo(0, &width, nullptr);
    column.SetPosition(width);
    column.Write();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught persisting the splitter layout.");
  }
}

// Shown at once, and selected in the tree as soon as it has it: a category above the tree's top
// ("User", which the explorer bar's start button asks for) is shown all the same.
void MainFrame::DisplayCategory(const GUID& id, BOOL) { tree_.ShowCategory(id, TRUE); }

void MainFrame::Retitle() {
  const std::string product = LoadStringText(BrowserModule(), IDR_MAINFRAME);
  const std::string name = tree_.GetLocationName();
  SetWindowText(Handle(), (name.empty() ? product : name + " - " + product).c_str());
}

BOOL MainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (lParam != 0) return Window::OnNotify(wParam, lParam, result);
  Retitle();
  if (result) *result = TRUE;
  return TRUE;
}

LRESULT MainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_SIZE:
      if (columns_.Handle())
        SetWindowPos(columns_.Handle(), nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case WM_SETFOCUS:
      return 0;
    case WM_ENDSESSION:
      // The login session ends: the window closes as the user closes it.
      if (wParam) DestroyWindow();
      return 0;
    case WM_NOTIFY:
      if (wParam == kPageChangedNotify && lParam == 0) {
        LRESULT result = 0;
        OnNotify(wParam, lParam, &result);
        return result;
      }
      break;
    case WM_DESTROY:
      // The layout is read from the live windows, so it is stored before the base class handles
      // the destruction.
      StoreLayouts();
      ::Window::WindowProc(message, wParam, lParam);
      PostQuitMessage(0);
      return 0;
  }
  return Window::WindowProc(message, wParam, lParam);
}
