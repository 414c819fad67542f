/*
 * Builds, shows and sizes the contents of one child window. The session flag picks the face: a
 * two-row splitter with the tree above the annotation control, or a notice form. WM_CREATE builds
 * that face, so the band and the flag have to be set before CreatePane. FirstShowLayout then runs
 * once the pane has its size and measures overhead_, which OnSize takes off each new height before
 * it divides the rest between the rows.
 */
#include "explorerbar/WebPane/BarPane.h"

#include "explorerbar/WebPane/BarRows.h"
#include "explorerbar/WebPane/TheBar.h"
#include "Common/UI/WindowPlacement.h"
#include "platform/ui/window_api.h"

namespace {

// Moves a child window to `wanted` (its parent's client coordinates) unless it is there already.
void MoveChild(HWND child, const RECT& wanted) {
  MoveWindowIfChanged(child, GetWindowRectInParent(child), wanted);
}

}  // namespace

// The window goes while the members still exist, and while messages sent during its destruction
// still reach this class's WindowProc.
BarPane::~BarPane() { DestroyWindow(); }

BOOL BarPane::CreatePane(DWORD style, const RECT& rect, HWND parent, UINT id) {
  return Create(parent, rect, id, style);
}

void BarPane::AttachBand(TheBar* band) { tree_.AttachBand(band); }

void BarPane::SiteChanged() {
  if (sessionOpen_) tree_.HandSiteToControls();
}

void BarPane::StopListening() {
  if (sessionOpen_) tree_.StopListening();
}

HRESULT BarPane::Exec(const GUID* group, DWORD id, DWORD option, VARIANT* in, VARIANT* out) {
  if (sessionOpen_) tree_.Exec(group, id, option, in, out);
  return S_OK;
}

// Only the notice form treats keys as a dialog does; with a session open the answer is false and
// the band goes on with the key itself.
bool BarPane::HandlesDialogKey(MSG* msg) {
  return !sessionOpen_ && notice_.Handle() && notice_.PreTranslateMessage(msg);
}

void BarPane::OnCreate() {
  RECT client{0, 0, 0, 0};
  GetClientRect(Handle(), &client);
  const int cx = RectWidth(client);
  const int cy = RectHeight(client);
  if (sessionOpen_) {
    if (splitter_.CreateStatic(Handle(), 2, 1, WS_CHILD, AFX_IDW_PANE_FIRST)) {
      MoveChild(splitter_.Handle(), client);
      // A client area 500 pixels high starts with rows of 400 and 100.
      const BarRowHeights rows = InitialBarRows(cy);
      splitter_.CreatePane(0, 0, &tree_, cx, rows.top);
      splitter_.CreatePane(1, 0, &annotation_, cx, rows.bottom);
      splitter_.SetRowInfo(0, rows.top, kTopRowMinimum);
      splitter_.SetRowInfo(1, rows.bottom, kBottomRowMinimum);
      tree_.SetAnnotationPane(&annotation_);
    }
  } else {
    notice_.CreateForm(Handle(), client, nextChildId_++, WS_CHILD | WS_VISIBLE);
  }
  // Set last, so that OnSize ignores any size that arrives before the face is built.
  created_ = true;
}

// The tree gets its controls before the splitter is laid out, and the heights are read only after
// that. A splitter of 500 over rows of 396 and 97 leaves an overhead of 7.
void BarPane::FirstShowLayout() {
  if (!sessionOpen_) return;
  tree_.Initialise();
  if (!splitter_.Handle()) return;
  splitter_.RecalcLayout();
  const RECT splitter = GetWindowRectInParent(splitter_.Handle());
  const RECT tree = GetWindowRectInParent(tree_.Handle());
  const RECT annotation = GetWindowRectInParent(annotation_.Handle());
  overhead_ = RectHeight(splitter) - RectHeight(tree) - RectHeight(annotation);
}

void BarPane::OnShow(bool show) {
  const int command = show ? SW_SHOW : SW_HIDE;
  if (!sessionOpen_) {
    if (notice_.Handle()) ShowWindow(notice_.Handle(), command);
    return;
  }
  for (HWND child : {splitter_.Handle(), tree_.Handle(), annotation_.Handle()})
    if (child) ShowWindow(child, command);
  if (show && splitter_.Handle()) splitter_.RecalcLayout();
}

void BarPane::OnSize(int cx, int cy) {
  if (!created_) return;
  if (sessionOpen_ && splitter_.Handle()) {
    int top = 0, bottom = 0, minimum = 0;
    splitter_.GetRowInfo(0, &top, &minimum);
    splitter_.GetRowInfo(1, &bottom, &minimum);
    // Rows of 400 and 100 with an overhead of 7 become 240 and 60 at a height of 307: 300 pixels
    // are usable and the top keeps its 0.8.
    const BarRowHeights rows = ResizedBarRows(top, bottom, cy, overhead_);
    splitter_.SetRowInfo(0, rows.top, kTopRowMinimum);
    splitter_.SetRowInfo(1, rows.bottom, kBottomRowMinimum);
    MoveChild(splitter_.Handle(), RECT{0, 0, cx, cy});
    splitter_.RecalcLayout();
  } else if (!sessionOpen_ && notice_.Handle()) {
    MoveChild(notice_.Handle(), RECT{0, 0, cx, cy});
  }
}

bool BarPane::FaceVisible() const {
  HWND face = sessionOpen_ ? splitter_.Handle() : notice_.Handle();
  return face && IsWindowVisible(face);
}

LRESULT BarPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_SHOWWINDOW: {
      const LRESULT done = Window::WindowProc(message, wParam, lParam);
      OnShow(wParam != 0);
      return done;
    }
    case WM_SIZE: {
      const LRESULT done = Window::WindowProc(message, wParam, lParam);
      OnSize(LOWORD(lParam), HIWORD(lParam));
      return done;
    }
    case WM_ERASEBKGND:
      // A visible face is sized to the whole client area, so erasing beneath it would only cause
      // flicker.
      if (FaceVisible()) return TRUE;
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
