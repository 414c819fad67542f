/*
 * Hosts a flat toolbar in a pane that sizes itself to it, centres it and moves buttons that do not
 * fit into a chevron menu. WM_SIZE and the toolbar's state query both lead to UpdateChevron, which
 * compares the buttons that overflow with the chevron menu's present commands and alters the bar
 * when they differ. That menu is thus also the record of which buttons the pane itself has hidden.
 * Commands and notifications from the toolbar are passed on to the parent.
 */
#include "Common/UI/ToolbarPane.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/ui/colors.h"
#include "platform/ui/edges.h"
#include "platform/ui/window_api.h"

namespace {
constexpr int kBorderWidth = 2;
}  // namespace

ToolbarPane::ToolbarPane() = default;

ToolbarPane::~ToolbarPane() {
  // The window goes first, since its WM_DESTROY handling still uses the toolbar.
  DestroyWindow();
  toolbar_.reset();
}

int ToolbarPane::CentringIndent(int paneWidth, int toolbarWidth) {
  // A 300-pixel pane with a 101-pixel toolbar gives 150 - 50 = 100; a toolbar wider than the pane
  // gives 0.
  return std::max(paneWidth / 2 - toolbarWidth / 2, 0);
}

// Returns the index of the first button to go behind the chevron, or the count when all fit. Room
// for the chevron is set aside only if something overflows: four widths of 24 fit a room of 96,
// but in 80 with a chevron of 24 the limit is 56, so two fit and the answer is 2.
size_t ToolbarPane::FirstOverflowing(const std::vector<int>& widths, int room, int chevronWidth) {
  int total = 0;
  for (int w : widths) total += w;
  if (total <= room) return widths.size();
  int used = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (used + widths[i] > room - chevronWidth) return i;
    used += widths[i];
  }
  return widths.size();
}

bool ToolbarPane::Create(HWND parent, const RECT& rect, UINT id, UINT resourceId, UINT hotBitmapId,
                         BOOL vertical, BOOL fitToParent, COLORREF mask) {
  // Only the value 1 makes the pane vertical; any other nonzero value leaves it horizontal.
  vertical_ = vertical == 1;
  if (!Window::Create(parent, rect, id, WS_CHILD | WS_VISIBLE)) return false;
  toolbar_ = std::make_unique<FlatToolbar>(resourceId, hotBitmapId, mask, vertical_ ? TRUE : FALSE);
  toolbar_->Create(Handle(), kToolbarId);
  if (!toolbar_->Handle()) return false;
  SizeToToolbar(fitToParent);
  return true;
}

RECT ToolbarPane::Inner() const {
  RECT client{};
  GetClientRect(Handle(), &client);
  if (border_) {
    client.left += kBorderWidth;
    client.top += kBorderWidth;
    client.right = std::max(client.left, client.right - kBorderWidth);
    client.bottom = std::max(client.top, client.bottom - kBorderWidth);
  }
  return client;
}

void ToolbarPane::SizeToToolbar(BOOL fitToParent) {
  HWND parent = GetParent(Handle());
  RECT parentClient{};
  GetClientRect(parent, &parentClient);
  RECT at{};
  GetWindowRect(Handle(), &at);
  POINT topLeft{at.left, at.top};
  // GetWindowRect answers in screen coordinates, but a child window is positioned in its parent's.
  ScreenToClient(parent, &topLeft);
  SIZE size{};
  if (vertical_) {
    const RECT inner = Inner();
    size = SIZE{RectWidth(inner), RectHeight(inner)};
    if (fitToParent) {
      SetWindowPos(Handle(), nullptr, topLeft.x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
      size.cy = RectHeight(parentClient);
    } else {
      size.cy += 4;
    }
    // Inner took 2 pixels off each side, so adding 4 restores the pane's width.
    if (border_) size.cx += 4;
  } else {
    // A horizontal pane takes its height from the toolbar; fitting to the parent replaces the
    // width alone.
    size = toolbar_->CalcSize();
    if (fitToParent) {
      SetWindowPos(Handle(), nullptr, 0, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
      size.cx = RectWidth(parentClient);
    }
    if (border_) {
      size.cx += 4;
      size.cy += 4;
    }
  }
  SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
  toolbar_->AutoSize();
}

void ToolbarPane::FitToolbar(BOOL fitWidth, BOOL fitHeight) {
  if (!toolbar_ || !Handle()) return;
  const SIZE extent = toolbar_->CalcSize();
  // With a border, a 200 by 26 toolbar needs a pane of 204 by 30. A side that is not fitted keeps
  // its client size.
  const int extra = border_ ? 2 * kBorderWidth : 0;
  RECT client{};
  GetClientRect(Handle(), &client);
  const LONG width = fitWidth ? extent.cx + extra : RectWidth(client);
  const LONG height = fitHeight ? extent.cy + extra : RectHeight(client);
  SetWindowPos(Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  toolbar_->AutoSize();
}

void ToolbarPane::LayoutInParent(RECT* area) {
  if (!area || !toolbar_ || !Handle()) return;
  const LONG height = HIWORD(toolbar_->SendMessage(TB_GETBUTTONSIZE, 0, 0)) + 2;
  SetWindowPos(Handle(), nullptr, area->left, area->top, RectWidth(*area), height, SWP_NOZORDER);
  // The caller's area shrinks from the top, so the next control can be laid out below: a button
  // height of 22 moves the top down by 24.
  area->top += height;
}

// Works out afresh which buttons belong behind the chevron, then brings the hidden state of the
// buttons and the menu into line. It does nothing for a vertical pane.
void ToolbarPane::UpdateChevron() {
  if (vertical_ || !toolbar_ || !toolbar_->Handle()) return;
  FlatToolbar& bar = *toolbar_;
  const LONG buttonWidth = LOWORD(bar.SendMessage(TB_GETBUTTONSIZE, 0, 0));
  const int count = static_cast<int>(bar.SendMessage(TB_BUTTONCOUNT, 0, 0));
  std::vector<TBBUTTON> buttons;
  std::vector<int> widths;
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    bar.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
    // The chevron is itself a button of the bar and must not be counted among those to be fitted.
    if (!(b.fsStyle & BTNS_SEP) && b.idCommand == static_cast<int>(FlatToolbar::kChevronCommand))
      continue;
    // A hidden button whose command is in the chevron menu was hidden here and may come back, so
    // it keeps its width. Any other hidden button was hidden by the owner and takes no room.
    const bool ownerHidden =
        (b.fsState & TBSTATE_HIDDEN) &&
        ((b.fsStyle & BTNS_SEP) || !bar.MenuHasCommand(static_cast<UINT>(b.idCommand)));
    buttons.push_back(b);
    // For a separator iBitmap holds its width in pixels; 8 stands in when none is set.
    widths.push_back(ownerHidden              ? 0
                     : (b.fsStyle & BTNS_SEP) ? (b.iBitmap > 0 ? b.iBitmap : 8)
                                              : static_cast<int>(buttonWidth));
  }
  const RECT inner = Inner();
  const size_t first = FirstOverflowing(widths, RectWidth(inner), buttonWidth);
  std::vector<UINT> behind;
  for (size_t i = first; i < buttons.size(); ++i)
    if (widths[i] > 0 && !(buttons[i].fsStyle & BTNS_SEP))
      behind.push_back(static_cast<UINT>(buttons[i].idCommand));
  std::vector<UINT> now;
  HMENU menu = bar.ChevronMenu();
  for (int i = 0; i < GetMenuItemCount(menu); ++i) now.push_back(GetMenuItemID(menu, i));
  // The same commands in the same order mean that buttons and menu are right already, so repeated
  // queries cost no redrawing.
  if (now != behind) {
    // Empty the menu first, so the buttons that fit again can be shown.
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    // Commands that left the overflow get their buttons shown again; those still in it stay
    // hidden.
    for (UINT command : now)
      if (std::find(behind.begin(), behind.end(), command) == behind.end())
        bar.SendMessage(TB_HIDEBUTTON, command, MAKELONG(FALSE, 0));
    for (UINT command : behind) {
      // The label starts out empty, so a button without text still gives a valid menu string.
      char label[128] = {};
      TBBUTTONINFO info{};
      info.cbSize = sizeof info;
      info.dwMask = TBIF_TEXT;
      info.pszText = label;
      info.cchText = sizeof label;
      bar.SendMessage(TB_GETBUTTONINFO, command, reinterpret_cast<LPARAM>(&info));
      bar.SendMessage(TB_HIDEBUTTON, command, MAKELONG(TRUE, 0));
      AppendMenu(menu, MF_STRING, command, label);
    }
    // The drop-down attached to the chevron is a copy of the old menu; without removing it the
    // check below would find it and keep the stale commands.
    bar.RemoveDropDown(FlatToolbar::kChevronCommand);
  }
  // The low word is the hide flag, so the chevron is hidden exactly when nothing overflows.
  bar.SendMessage(TB_HIDEBUTTON, FlatToolbar::kChevronCommand, MAKELONG(behind.empty(), 0));
  if (!behind.empty() && !bar.HasDropDownMenu(FlatToolbar::kChevronCommand))
    bar.SetDropDownMenu(FlatToolbar::kChevronCommand, DuplicateMenu(menu));
}

LRESULT ToolbarPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      if (QPainter* painter = PaintPainter(wParam))
        painter->fillRect(Widget()->rect(), ColorOf(GetSysColor(COLOR_BTNFACE)));
      return TRUE;
    case WM_PAINT:
      if (QPainter* painter = PaintPainter(wParam); painter && border_) {
        RECT client{0, 0, Widget()->width(), Widget()->height()};
        DrawEdge(*painter, &client, edge_, BF_RECT);
      }
      return 0;
    case WM_SIZE: {
      if (wParam == SIZE_MINIMIZED || !toolbar_ || !toolbar_->Handle()) break;
      // AutoSize places the toolbar without regard to the pane's border, so a bordered pane then
      // moves it inside.
      toolbar_->AutoSize();
      if (border_) {
        const RECT inner = Inner();
        RECT bar{};
        GetWindowRect(toolbar_->Handle(), &bar);
        SetWindowPos(toolbar_->Handle(), nullptr, inner.left, inner.top,
                     vertical_ ? RectWidth(bar) : RectWidth(inner),
                     vertical_ ? RectHeight(inner) : RectHeight(bar), SWP_NOZORDER);
      }
      const int width = LOWORD(lParam);
      // The indent is set again only when the width has changed; a change in height alone does not
      // affect centring.
      if (!vertical_ && centre_ && width != lastWidth_)
        toolbar_->SendMessage(
            TB_SETINDENT, static_cast<WPARAM>(CentringIndent(width, toolbar_->CalcSize().cx)), 0);
      lastWidth_ = width;
      if (!vertical_) UpdateChevron();
      break;
    }
    case WM_DESTROY:
      // No command may reach the target once the window is going, and the timer must not fire for
      // it.
      commandTarget_ = nullptr;
      if (toolbar_) toolbar_->StopTimer();
      break;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}

BOOL ToolbarPane::OnCmdMsg(UINT id, int code) {
  // The order decides who handles a command: toolbar, parent window, command target, then this
  // pane. The first to answer TRUE ends the search.
  if (toolbar_ && toolbar_->OnCmdMsg(id, code)) return TRUE;
  if (Window* parent = Window::FromHandle(GetParent(Handle()));
      parent && parent->OnCmdMsg(id, code))
    return TRUE;
  if (commandTarget_ && commandTarget_->OnCmdMsg(id, code)) return TRUE;
  return Window::OnCmdMsg(id, code);
}

BOOL ToolbarPane::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // A drop-down notification is left to the base class's handling; the toolbar's others go to the
  // parent, whose answer becomes the result.
  if (header && toolbar_ && header->hwndFrom == toolbar_->Handle() &&
      header->code != TBN_DROPDOWN) {
    // Buttons that the owner has shown or hidden without a resize are taken into account here.
    if (header->code == FlatToolbar::kStateQuery) UpdateChevron();
    // The toolbar's state poll and its other notifications are the owner's.
    HWND parent = GetParent(Handle());
    *result = parent ? ::SendMessage(parent, WM_NOTIFY, wParam, lParam) : 0;
    return TRUE;
  }
  return Window::OnNotify(wParam, lParam, result);
}
