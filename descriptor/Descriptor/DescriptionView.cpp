/*
 * Shows HTML text in a scrolling window and marks the link under the pointer. New text and window
 * creation both lead to PrepareAndLoad, which drops the old hover link, loads the formatter and
 * lays out; a resize only lays out again. Painting and hit testing share the scroll position and
 * wait until a layout has run, since before that the formatter has no measured content.
 */
#include "descriptor/Descriptor/DescriptionView.h"

#include <QCursor>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "descriptor/Descriptor/DescriptorResources.h"
#include "platform/base/messagebox.h"
#include "platform/ui/colors.h"
#include "platform/ui/draw/painter_dc.h"
#include "platform/ui/window_api.h"

using namespace descriptor;

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr double kMarginInches = 0.2;
}  // namespace

DescriptionView::DescriptionView() : content_(kNoContent) {}

// Destroyed here, while the members still exist, because WM_DESTROY comes back to WindowProc and
// touches hoverLink_.
DescriptionView::~DescriptionView() { DestroyWindow(); }

void DescriptionView::SetContent(const std::string& text) {
  content_ = text;
  if (Handle()) PrepareAndLoad();
}

void DescriptionView::PrepareAndLoad() {
  // The hover link belongs to the text about to be replaced, so it must go before the load.
  ForgetHover();
  // Wrapped before the formatter check, so Content() gives the wrapped text even when no formatter
  // could be made.
  if (content_.find("<p>") == std::string::npos) content_ = kParagraphStart + content_ + "</p>";
  if (!pane_.HasFormatter()) return;
  pane_.LoadText(content_);
  Layout();
  InvalidateRect(Handle(), nullptr, FALSE);
}

void DescriptionView::Layout() {
  if (!pane_.HasFormatter()) return;
  // Laid out at the view's width; when the scroll bar that the content's height needs comes or
  // goes, once more at the new width.
  for (int round = 0; round < 2; ++round) {
    // For example, at 200 wide the content is too tall, a 16-wide bar appears and the view shrinks
    // to 184; the second round formats at 184. Two rounds are the limit, so a bar that comes and
    // goes cannot keep this looping.
    const RECT view = GetViewRect();
    if (RectWidth(view) < 1) return;
    pane_.FormatOnScreen(RECT{0, 0, view.right, view.bottom}, kMarginInches, kWhite);
    laidOut_ = true;
    SetScrollSizes(SIZE{1, std::max(pane_.ContentHeight(), 1)});
    if (RectWidth(GetViewRect()) == RectWidth(view)) return;
  }
}

void DescriptionView::Paint(HDC dc) {
  const RECT view = GetViewRect();
  FillSolidRect(dc, &view, kWhite);
  if (!pane_.HasFormatter() || !laidOut_) return;
  const POINT scroll = GetScrollPosition();
  POINT origin{0, 0};
  // Moves the origin so that content row 300 lands on the window's top row when scrolled by 300.
  // The old origin is put back before the highlight, which is given the scroll offsets itself.
  SetViewportOrgEx(dc, -scroll.x, -scroll.y, &origin);
  pane_.Formatter()->Draw(dc);
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  if (hoverLink_.p) hoverLink_->Highlight(dc, scroll.x, scroll.y);
}

Face<IMarkupStylerInfo> DescriptionView::LinkAt(POINT at) {
  Face<IMarkupStylerInfo> link;
  if (!pane_.HasFormatter() || !laidOut_) return link;
  const POINT scroll = GetScrollPosition();
  IMarkupStylerWord* word = nullptr;
  // The formatter works in content coordinates: a click at y 10 in a view scrolled by 300 tests y
  // 310.
  if (FAILED(pane_.Formatter()->HitTest(at.x + scroll.x, at.y + scroll.y, &word)) || !word)
    return link;
  if (FAILED(word->GetLink(&link.p))) link.p = nullptr;
  return link;
}

void DescriptionView::ForgetHover() {
  if (hoverLink_.p && Handle()) hoverLink_->Unhighlight(Handle());
  hoverLink_.Release();
}

void DescriptionView::MouseMove(POINT at) {
  Face<IMarkupStylerInfo> link = LinkAt(at);
  if (link.p) {
    // Moving within the same link repaints nothing; only a change of link does.
    if (link.p != hoverLink_.p) {
      ForgetHover();
      hoverLink_ = link;
      InvalidateRect(Handle(), nullptr, FALSE);
    }
    Widget()->setCursor(Qt::PointingHandCursor);
    return;
  }
  ForgetHover();
  Widget()->setCursor(Qt::IBeamCursor);
}

void DescriptionView::LeftDown(POINT at) {
  Face<IMarkupStylerInfo> link = LinkAt(at);
  if (!link.p) return;
  // The target is read; whether a click should follow it is left open.
  char* target = nullptr;
  if (SUCCEEDED(link->GetHref(&target))) delete[] target;
}

LRESULT DescriptionView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      Widget()->setMouseTracking(true);
      if (!pane_.CreateFormatter())
        MessageBox(Handle(), kNoFormatter, "Descriptor", MB_OK | MB_ICONERROR);
      PrepareAndLoad();
      return 0;
    case WM_SIZE:
      ScrollView::WindowProc(message, wParam, lParam);
      Layout();
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole view itself, so a separate erase is declined.
      return TRUE;
    case WM_PAINT:
      if (QPainter* painter = PaintPainter(wParam)) {
        HDC dc = CreatePainterDC(painter);
        Paint(dc);
        DeleteDC(dc);
      }
      return 0;
    case WM_MOUSEMOVE:
      // The casts to short keep the sign: 0xFFFF is -1, a point left of or above the view, not
      // 65535.
      MouseMove(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONDOWN:
      LeftDown(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      break;
    case WM_DESTROY:
      hoverLink_.Release();
      break;
    default:
      break;
  }
  return ScrollView::WindowProc(message, wParam, lParam);
}
