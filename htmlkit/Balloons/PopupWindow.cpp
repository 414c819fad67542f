/*
 * Draws and drives one popup window: its HTML content, hand-drawn frame, size, position, mouse and
 * keys. Open makes the formatter, then the window, measures the caption, loads the text and calls
 * SizeAndPlace, which lays the text out and shows the window; Update repeats the loading and
 * sizing on the same window. Messages enter through WindowProc, which passes them to the paint,
 * drag, click, menu and help methods. HitTestPopup decides what a press or a release means, and
 * layoutRect_ carries the content's size from sizing to painting. Closing goes through Close,
 * which hands the request to the manager.
 */
#include "htmlkit/Balloons/PopupWindow.h"

#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "Common/ReportMacros.h"
#include "htmlkit/Balloons/BalloonResources.h"
#include "htmlkit/Balloons/PopupManager.h"
#include "htmlkit/interfaces/HelpLocator.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "platform/ui/draw/painter_dc.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/window_api.h"
#include "platform/ui/window_events.h"

namespace {

// Caps the content width only when SizeAndPlace has to resize for the text; a wider rectangle that
// already fits its text keeps its width.
constexpr int kMaxWidth = 300;
// Leaves its paragraph open; Open appends the closing tag after the text.
constexpr char kParagraphStyle[] = "<style> p {font: 9pt \"Verdana\"} </style><p>";

// The font of every popup.
LOGFONT PopupFont(LONG weight) {
  LOGFONT font{};
  // A negative height asks for 11 pixels of character height, without the font's internal leading.
  font.lfHeight = -11;
  font.lfWeight = weight;
  font.lfOutPrecision = 1;
  font.lfClipPrecision = 2;
  font.lfQuality = 1;
  font.lfPitchAndFamily = 0x22;
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "MS Sans Serif");
  return font;
}

// The widget: repaints its frame when it becomes active or inactive, takes the focus when
// clicked, and shows without taking the activation.
class PopupWidget final : public PlainWidget {
 public:
  explicit PopupWidget(QWidget* parent) : PlainWidget(parent) {
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
  }

 protected:
  void changeEvent(QEvent* event) override {
    // PaintFrame picks the caption colours by isActiveWindow, so a change of activation has to
    // repaint the window.
    if (event->type() == QEvent::ActivationChange) update();
    PlainWidget::changeEvent(event);
  }
};

// Loaded at the first paint of an info box and kept for the rest of the process. The strip holds
// the normal glyph in its first 8 columns and the pressed one in the next 8.
const QImage& CloseGlyphs() {
  static const QImage glyphs = [] {
    HBITMAP bitmap = LoadBitmap(ThisModule(), kCloseGlyphsBitmap);
    QImage image = ImageOf(bitmap);
    DeleteObject(bitmap);
    return image;
  }();
  return glyphs;
}

}  // namespace

// The order of the tests settles overlaps: the close box first, then the 3-pixel corners, then the
// edges. In a 200-pixel-wide window the close box takes x 189 to 196 and y 2 to 9. The caption is
// tested before the left and right edges, so beside the caption those edges drag the window
// instead of sizing it. With a captionHeight of 0 no point answers kCaption, since the rows above
// 2 are already kTop.
PopupHit HitTestPopup(int width, int height, int captionHeight, bool closeBox, int x, int y) {
  // The close box: the rectangle shrunk by 1, columns right - 10 to right - 2, rows 1 to 9.
  if (closeBox && x >= width - 1 - 10 && x < width - 1 - 2 && y >= 1 + 1 && y < 1 + 9)
    return PopupHit::kCloseBox;
  const bool left = x < 3, right = x >= width - 3, top = y < 3, bottom = y >= height - 3;
  if (top && left) return PopupHit::kTopLeft;
  if (bottom && left) return PopupHit::kBottomLeft;
  if (bottom && right) return PopupHit::kBottomRight;
  if (top && right) return PopupHit::kTopRight;
  if (y < 2) return PopupHit::kTop;
  if (y < captionHeight + 2) return PopupHit::kCaption;
  if (y >= height - 2) return PopupHit::kBottom;
  if (x >= width - 2) return PopupHit::kRight;
  if (x < 3) return PopupHit::kLeft;
  return PopupHit::kClient;
}

PopupWindow::PopupWindow(PopupManager* manager, LONG id, SHORT style, std::string title,
                         std::string text, std::string helpRequest, IUnknown* data)
    : manager_(manager),
      id_(id),
      style_(style),
      title_(std::move(title)),
      text_(std::move(text)),
      helpRequest_(std::move(helpRequest)),
      data_(data) {}

PopupWindow::~PopupWindow() { DestroyWindow(); }

QWidget* PopupWindow::MakeWidget(QWidget* parent) { return new PopupWidget(parent); }

// The caption height must be known before SizeAndPlace, because ClientRect subtracts it from the
// room for the text.
bool PopupWindow::Open(const RECT& rect) {
  if (!pane_.CreateFormatter()) return false;
  if (!Create(nullptr, rect, 0, WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST))
    return false;
  if (style_ == kInfoBox) {
    TEXTMETRIC metrics{};
    if (HDC screen = ScreenMeasuringDC()) {
      const LOGFONT popupFont = PopupFont(FW_NORMAL);
      HFONT font = CreateFontIndirect(&popupFont);
      HGDIOBJ old = SelectObject(screen, font);
      // If there is no screen DC, metrics stays zeroed and the info box gets a caption of height
      // 0.
      GetTextMetrics(screen, &metrics);
      SelectObject(screen, old);
      DeleteObject(font);
    }
    captionHeight_ = metrics.tmHeight;
  }
  layoutRect_ = RECT{0, 0, RectWidth(rect), RectHeight(rect)};
  // Only text without a "<p>" of its own gets the default font and paragraph; the search is
  // case-sensitive and takes the bare tag alone.
  if (text_.find("<p>") == std::string::npos) text_ = kParagraphStyle + text_ + "</p>";
  pane_.LoadText(text_);
  Layout();
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SizeAndPlace();
  return true;
}

// Unlike Open, it adds no paragraph or style to the text. Sizing starts from the present client
// area, so a shorter text does not shrink a window that grew for a longer one.
void PopupWindow::Update(std::string title, const std::string& text, std::string helpRequest,
                         IUnknown* data) {
  title_ = std::move(title);
  text_ = text;
  helpRequest_ = std::move(helpRequest);
  data_ = data;
  pane_.LoadText(text_);
  SizeAndPlace();
  // The new text may fit the old size, so the repaint is asked for here and not left to a size
  // change.
  InvalidateRect(Handle(), nullptr, TRUE);
}

void PopupWindow::BringToFront() {
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}

RECT PopupWindow::WindowRect() const {
  RECT r{0, 0, 0, 0};
  GetWindowRect(Handle(), &r);
  return r;
}

// The manager pointer is cleared before the window goes, so a message sent during the destruction
// that ends in Close finds no manager to call back.
void PopupWindow::Forget() {
  manager_ = nullptr;
  DestroyWindow();
}

// The room for the text inside the drawn frame and caption. With a Frame() of 2 and a caption of
// 13, a 200 by 100 window leaves left 2, top 15, right 198, bottom 98.
RECT PopupWindow::ClientRect() const {
  RECT r{0, 0, 0, 0};
  GetClientRect(Handle(), &r);
  const int frame = Frame();
  return RECT{frame, frame + captionHeight_, r.right - frame, r.bottom - frame};
}

void PopupWindow::Layout() {
  if (RectWidth(layoutRect_) < 1 || !pane_.HasFormatter()) return;
  pane_.FormatOnScreen(layoutRect_, 0.03, GetSysColor(COLOR_INFOBK));
}

void PopupWindow::SizeAndPlace() {
  const RECT client = ClientRect();
  layoutRect_ =
      RECT{0, 0, std::max<LONG>(RectWidth(client), 1), std::max<LONG>(RectHeight(client), 1)};
  Layout();
  const int neededWidth =
      pane_.ContentWidth() + pane_.LeftMarginPixels() + pane_.RightMarginPixels();
  const int neededHeight = pane_.ContentHeight();
  int width = RectWidth(layoutRect_), height = RectHeight(layoutRect_);
  // Content that fits keeps the present size. Otherwise the width becomes what the text needs, up
  // to kMaxWidth: a 500 by 10 area with text needing 120 by 40 becomes 120 wide, and text needing
  // 400 gets 300. Lines can break differently at the new width, so the text is laid out again
  // before its height is read.
  if (height < neededHeight || width < neededWidth) {
    width = std::min(neededWidth, kMaxWidth);
    layoutRect_.right = width;
    Layout();
    height = pane_.ContentHeight() + 1;
  }
  // The frame around the content.
  if (style_ == kInfoBox) {
    // With a Frame() of 2 and a caption of 13, content of 200 by 100 makes a window of 204 by 117.
    width += 2 * Frame();
    height += captionHeight_ + 2 * Frame();
  } else {
    width += 2;
    height += 3;
  }
  POINT at{WindowRect().left, WindowRect().top};
  // A point popup follows the pointer each time it is sized, so Update moves it too; the other
  // styles keep their top-left corner.
  if (style_ == kPointPopup) {
    GetCursorPos(&at);
    // Just under the pointer.
    at.y += GetSystemMetrics(SM_CYCURSOR) - 20;
  }
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // A popup that would pass the bottom or right edge is moved back to end 10 pixels before it: on
  // a 768-pixel-high screen, a popup 100 high at y 700 moves to 658.
  if (at.y + height > screenHeight) at.y = screenHeight - height - 10;
  if (at.x + width > screenWidth) at.x = screenWidth - width - 10;
  SetWindowPos(Handle(), HWND_TOP, at.x, at.y, width, height, SWP_NOACTIVATE);
  // The window now has its final size, so the text is laid out once more for the area Paint will
  // really fill.
  layoutRect_ = RECT{0, 0, RectWidth(ClientRect()), RectHeight(ClientRect())};
  Layout();
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}

// Clearing manager_ first makes a second call do nothing, for instance when losing the focus
// during the close calls Close again. Callers may still touch members afterwards, because the
// manager keeps a closed popup's object until the calls under way have returned.
void PopupWindow::Close() {
  PopupManager* manager = manager_;
  manager_ = nullptr;
  if (manager) manager->Close(id_);
}

void PopupWindow::CapturedClick() { Close(); }

// Painting.

void PopupWindow::Paint(QPainter& painter) {
  const RECT client = ClientRect();
  painter.fillRect(QRect(client.left, client.top, RectWidth(client), RectHeight(client)),
                   ColorOf(GetSysColor(COLOR_INFOBK)));
  PaintFrame(painter);
  if (!pane_.HasFormatter()) return;
  painter.save();
  painter.setClipRect(QRect(client.left, client.top, RectWidth(client), RectHeight(client)));
  HDC dc = CreatePainterDC(&painter);
  // layoutRect_ starts at 0,0, so the origin is moved to the client corner, past the frame and
  // caption.
  SetViewportOrgEx(dc, client.left, client.top, nullptr);
  pane_.SetBounds(layoutRect_.left, layoutRect_.top, layoutRect_.right, layoutRect_.bottom);
  pane_.Formatter()->Draw(dc);
  DeleteDC(dc);
  painter.restore();
}

void PopupWindow::PaintFrame(QPainter& painter) {
  const QRect whole = Widget()->rect();
  if (style_ != kInfoBox) {
    painter.setPen(style_ == kHelpPopup ? ColorOf(GetSysColor(COLOR_ACTIVEBORDER)) : Qt::black);
    painter.setBrush(Qt::NoBrush);
    // Qt draws an outline one pixel beyond the rectangle's width and height, so both are reduced
    // by 1 to keep the border inside the window.
    painter.drawRect(whole.adjusted(0, 0, -1, -1));
    return;
  }
  HDC dc = CreatePainterDC(&painter);
  RECT edge{0, 0, whole.width(), whole.height()};
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  const bool active = Widget()->isActiveWindow();
  // The band covers the same rows that HitTestPopup answers as kCaption below the two top rows.
  const RECT band{2, 2, whole.width() - 2, 2 + captionHeight_};
  FillSolidRect(dc, &band, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVEBORDER));
  if (!title_.empty()) {
    const LOGFONT boldFont = PopupFont(FW_SEMIBOLD);
    HFONT bold = CreateFontIndirect(&boldFont);
    HGDIOBJ old = SelectObject(dc, bold);
    // Inactive, the title is the desktop's inactive text, readable on the band's colour.
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    SetBkMode(dc, TRANSPARENT);
    // Keeps a long title off the close box: in a 200-pixel-wide window the text is cut at x 186
    // and the glyph starts at 189.
    RECT clip{band.left, band.top, band.right - 12, band.bottom};
    ExtTextOut(dc, band.left + 1, band.top, ETO_CLIPPED, &clip, title_.c_str(),
               static_cast<UINT>(title_.size()), nullptr);
    SelectObject(dc, old);
    DeleteObject(bold);
  }
  DeleteDC(dc);
  const QImage& glyphs = CloseGlyphs();
  if (!glyphs.isNull()) {
    // The pressed glyph shows only while the pointer is over the box, so sliding off it with the
    // button held shows the normal one again.
    const bool pressed =
        pressingClose_ &&
        HitTestPopup(whole.width(), whole.height(), captionHeight_, true,
                     Widget()->mapFromGlobal(QCursor::pos()).x(),
                     Widget()->mapFromGlobal(QCursor::pos()).y()) == PopupHit::kCloseBox;
    painter.drawImage(QPoint(whole.width() - 1 - 10, 1 + 2), glyphs,
                      QRect(pressed ? 8 : 0, 0, 8, 8));
  }
}

// Input.

void PopupWindow::LeftDown(POINT at, POINT screen) {
  const QSize size = Widget()->size();
  const PopupHit hit =
      HitTestPopup(size.width(), size.height(), captionHeight_, style_ == kInfoBox, at.x, at.y);
  clickedInside_ = hit == PopupHit::kClient;
  if (hit == PopupHit::kCloseBox) {
    pressingClose_ = true;
    InvalidateRect(Handle(), nullptr, FALSE);
    return;
  }
  if (style_ == kInfoBox && hit != PopupHit::kClient) {
    dragging_ = hit;
    // Kept in screen pixels, since window coordinates would shift as the drag moves the window
    // under the pointer.
    dragStart_ = screen;
    dragFrom_ = WindowRect();
  }
}

// Each move starts again from the rectangle saved at the press and adds the whole distance, so
// rounding or refused steps do not build up. Dragging the left edge of a window from 100 to 300 by
// -20 gives 80 to 300.
void PopupWindow::MouseMove(POINT screen) {
  if (pressingClose_) InvalidateRect(Handle(), nullptr, FALSE);
  // In dragging_, kClient stands for no drag under way.
  if (dragging_ == PopupHit::kClient) return;
  const int dx = screen.x - dragStart_.x, dy = screen.y - dragStart_.y;
  RECT r = dragFrom_;
  switch (dragging_) {
    case PopupHit::kCaption:
      OffsetRect(&r, dx, dy);
      break;
    case PopupHit::kTopLeft:
      r.left += dx;
      r.top += dy;
      break;
    case PopupHit::kBottomLeft:
      r.left += dx;
      r.bottom += dy;
      break;
    case PopupHit::kBottomRight:
      r.right += dx;
      r.bottom += dy;
      break;
    case PopupHit::kTopRight:
      r.right += dx;
      r.top += dy;
      break;
    case PopupHit::kTop:
      r.top += dy;
      break;
    case PopupHit::kBottom:
      r.bottom += dy;
      break;
    case PopupHit::kRight:
      r.right += dx;
      break;
    case PopupHit::kLeft:
      r.left += dx;
      break;
    default:
      break;
  }
  // A step that would make either side smaller than this is skipped, and the window keeps its last
  // accepted rectangle. With a Frame() of 2 and a caption of 13 the least side is 27.
  const int least = 2 * Frame() + captionHeight_ + 10;
  if (RectWidth(r) < least || RectHeight(r) < least) return;
  SetWindowPos(Handle(), nullptr, r.left, r.top, RectWidth(r), RectHeight(r),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void PopupWindow::LeftUp(POINT at) {
  const QSize size = Widget()->size();
  const PopupHit hit =
      HitTestPopup(size.width(), size.height(), captionHeight_, style_ == kInfoBox, at.x, at.y);
  const bool dragged = dragging_ != PopupHit::kClient;
  dragging_ = PopupHit::kClient;
  if (pressingClose_) {
    pressingClose_ = false;
    InvalidateRect(Handle(), nullptr, FALSE);
    // The press counts only if it is also released on the box; releasing elsewhere cancels it.
    if (hit == PopupHit::kCloseBox) Close();
    return;
  }
  if (hit == PopupHit::kClient) {
    // A release over the text closes a help or point popup only if the press began there too, so
    // the release of a click that started elsewhere does not dismiss it. A release on the border
    // or outside the window closes it wherever the press was.
    if (clickedInside_ && style_ != kInfoBox) Close();
  } else if (style_ != kInfoBox && !dragged) {
    Close();
  }
  clickedInside_ = false;
}

void PopupWindow::ShowMenu(POINT screen) {
  HMENU menu = LoadMenu(ThisModule(), kInfoBoxMenu);
  if (!menu) return;
  HMENU popup = GetSubMenu(menu, 0);
  CheckMenuItem(popup, kAlwaysOnTopCommand, MF_BYCOMMAND | (topmost_ ? MF_CHECKED : MF_UNCHECKED));
  // TPM_RETURNCMD returns the chosen command, or 0 when the menu is dismissed, so the menu can be
  // destroyed before the command is sent to WindowProc.
  const UINT chosen = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                                     Handle(), nullptr);
  DestroyMenu(menu);
  if (chosen) SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
}

// Without a help request, or when the locator cannot be created, nothing happens; only a failed
// Locate is reported to the user.
void PopupWindow::ShowHelp() {
  if (helpRequest_.empty()) return;
  IHelpLocator* locator = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ResourceLocator, nullptr, CLSCTX_INPROC_SERVER,
                              IID_OF(IHelpLocator), reinterpret_cast<void**>(&locator))) ||
      !locator)
    return;
  const HRESULT hr = locator->Locate(helpRequest_.c_str());
  locator->Release();
  if (FAILED(hr)) MessageBox(nullptr, "Failed to find help.", "", MB_OK | MB_ICONERROR);
}

LRESULT PopupWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  auto screen = [&] {
    POINT p = at;
    ClientToScreen(Handle(), &p);
    return p;
  };
  switch (message) {
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only add flicker.
      return TRUE;
    case WM_PAINT:
      if (QPainter* painter = PaintPainter(wParam)) Paint(*painter);
      return 0;
    case WM_SIZE:
      // Kept at least 1 by 1, because Layout skips a width below 1 and would leave the text
      // formatted for the old size.
      layoutRect_ = RECT{0, 0, std::max<LONG>(RectWidth(ClientRect()), 1),
                         std::max<LONG>(RectHeight(ClientRect()), 1)};
      Layout();
      InvalidateRect(Handle(), nullptr, FALSE);
      break;
    case WM_LBUTTONDOWN:
      LeftDown(at, screen());
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(screen());
      return 0;
    case WM_LBUTTONUP:
      LeftUp(at);
      return 0;
    case WM_RBUTTONDOWN:
      return 0;
    case WM_RBUTTONUP:
      if (style_ == kInfoBox)
        ShowMenu(screen());
      else
        Close();
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F1) {
        ShowHelp();
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_ESCAPE) {
        Close();
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      // Help and point popups go as soon as the focus leaves them; an info box stays until it is
      // closed explicitly.
      if (style_ != kInfoBox) Close();
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == kAlwaysOnTopCommand) {
        // topmost_ is flipped before the call, so the window's place and the check mark ShowMenu
        // sets next time agree.
        topmost_ = !topmost_;
        SetWindowPos(Handle(), topmost_ ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
      }
      if (LOWORD(wParam) == kCloseCommand) {
        Close();
        return 0;
      }
      break;
    case WM_CLOSE:
      Close();
      return 0;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
