/*
 * Builds a toolbar window from a toolbar resource, keeps a chevron as its last button, and polls
 * the parent for button states while a timer runs. Create must load the button ids and image lists
 * before it makes the window, because WM_CREATE leads straight into OnCreate, which consumes them.
 * WindowProc then guards later changes: added buttons push the chevron back to the end, and
 * requests to hide or show a button are checked first. Drop-down clicks arrive through
 * OnChildNotify, and commands picked in a popup come back as WM_COMMAND and are passed to the
 * parent.
 */
#include "Common/Toolbar/FlatToolbar.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "Common/ReportMacros.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"

FlatToolbar::FlatToolbar(UINT resourceId, UINT hotBitmapId, COLORREF mask, BOOL vertical)
    : resourceId_(resourceId),
      hotBitmapId_(hotBitmapId),
      mask_(mask),
      vertical_(vertical != FALSE) {
  chevronMenu_ = CreatePopupMenu();
}

FlatToolbar::~FlatToolbar() {
  // The window goes first: its WM_DESTROY handler still uses chevronMenu_ and dropDowns_, and the
  // control draws from the image lists freed below.
  DestroyWindow();
  if (chevronMenu_) DestroyMenu(chevronMenu_);
  POSITION pos = dropDowns_.GetStartPosition();
  while (pos) {
    UINT command = 0;
    HMENU menu = nullptr;
    dropDowns_.GetNextAssoc(pos, command, menu);
    DestroyMenu(menu);
  }
  dropDowns_.RemoveAll();
  if (normal_) ImageList_Destroy(normal_);
  if (hot_) ImageList_Destroy(hot_);
}

void FlatToolbar::Create(HWND parent, UINT controlId) {
  const std::string* bytes = FindResourceData(ThisModule(), resourceId_, RT_TOOLBAR);
  ToolbarResource layout;
  if (!bytes || !ReadToolbarResource(*bytes, &layout)) return;
  buttonIds_ = layout.items;
  imageWidth_ = std::max<int>(layout.imageWidth, 1);
  imageHeight_ = std::max<int>(layout.imageHeight, 1);
  const int count = static_cast<int>(buttonIds_.size());
  normal_ = ImageList_Create(imageWidth_, imageHeight_, ILC_COLOR8 | ILC_MASK, count, 2);
  hot_ = ImageList_Create(imageWidth_, imageHeight_, ILC_COLOR8 | ILC_MASK, count, 2);
  for (auto [list, id] : {std::pair{normal_, resourceId_}, std::pair{hot_, hotBitmapId_}}) {
    if (HBITMAP strip = LoadBitmap(ThisModule(), id)) {
      // Pixels of colour mask_ become transparent. The image list copies the strip, so the bitmap
      // can be deleted at once; a bitmap that fails to load leaves its list empty.
      ImageList_AddMasked(list, strip, mask_);
      DeleteObject(strip);
    }
  }
  DWORD style = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER;
  if (vertical_) style |= CCS_VERT | CCS_NOMOVEY;
  ToolbarControl::Create(parent, RECT{0, 0, 0, 0}, controlId, style, WS_EX_TOOLWINDOW);
}

void FlatToolbar::OnCreate() {
  REPORT_TRACE("FlatToolbar::OnCreate()");
  // The control must know the size of TBBUTTON before any button is added.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(normal_));
  SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(hot_));
  SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_HIDECLIPPEDBUTTONS);
  int cx = imageWidth_, cy = imageHeight_;
  ImageList_GetIconSize(normal_, &cx, &cy);
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(cx, cy));

  const QFontMetrics metrics(Widget()->font());
  REPORT_TRACE("Starting adding buttons - NumTBButtons: %d", static_cast<int>(buttonIds_.size()));
  int images = 0;
  int separatorWidth = 10;
  for (WORD id : buttonIds_) {
    TBBUTTON button{};
    if (id == 0) {
      // For a separator iBitmap is a width in pixels, not an image: the first gets 10, the second
      // 11. It uses up no image, so ids 101, 0, 102 take images 0 and 1 for the two buttons.
      button.iBitmap = separatorWidth++;
      button.fsStyle = BTNS_SEP;
      button.iString = -1;
    } else {
      const std::string text = LoadStringText(ThisModule(), id);
      // A string "Open\nOpen a file" gives the label "Open" and the tooltip "Open a file"; without
      // a newline the whole text is the label and no tooltip is stored.
      const size_t newline = text.find('\n');
      const std::string label = text.substr(0, newline);
      if (newline != std::string::npos && newline + 1 < text.size())
        tooltips_[id] = text.substr(newline + 1);
      // The & marks a mnemonic and takes no room of its own, so it is left out of the measured
      // width.
      widestLabel_ = std::max(
          widestLabel_, metrics.horizontalAdvance(QString::fromUtf8(label.c_str()).remove('&')));
      button.iString = SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
      button.iBitmap = images++;
      button.idCommand = id;
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = BTNS_BUTTON;
    }
    SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
  }
  REPORT_TRACE("Finished adding buttons");
  if (CommandToIndex(kChevronCommand) < 0) {
    AddButton(kChevronImage, kChevronCommand, "more..", "Access to the items unable to fit");
    SendMessage(TB_HIDEBUTTON, kChevronCommand, MAKELONG(TRUE, 0));
  }
  // Depends on widestLabel_, so it has to follow the loop that measures the labels.
  UpdateButtonWidth();
  AutoSize();
  StartTimer();
}

// A null label is stored as empty text and not measured. A wider label only raises widestLabel_;
// the button width follows at the next UpdateButtonWidth.
void FlatToolbar::AddButton(int image, UINT command, const char* label, const char* tooltip) {
  if (tooltip && *tooltip) tooltips_[command] = tooltip;
  TBBUTTON button{};
  button.iBitmap = image;
  button.idCommand = static_cast<int>(command);
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = BTNS_BUTTON;
  button.iString = SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label ? label : ""));
  if (Widget() && label)
    widestLabel_ = std::max(
        widestLabel_,
        QFontMetrics(Widget()->font()).horizontalAdvance(QString::fromUtf8(label).remove('&')));
  SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
  MoveChevronLast();
  AutoSize();
}

void FlatToolbar::ShowText(BOOL show) {
  // The row limit is set first, because UpdateButtonWidth reads the row count back to decide
  // whether labels matter.
  SendMessage(TB_SETMAXTEXTROWS, show ? 2 : 0, 0);
  UpdateButtonWidth();
  AutoSize();
}

void FlatToolbar::UpdateButtonWidth() {
  const int minimum = imageWidth_ + kLabelMargin;
  const int rows = static_cast<int>(SendMessage(TB_GETTEXTROWS, 0, 0));
  // With 16-pixel images the minimum is 26. If the widest label is 40, the maximum is 50 while
  // text is shown and 26 when there are no text rows.
  const int maximum = rows > 0 ? std::max(minimum, widestLabel_ + kLabelMargin) : minimum;
  SendMessage(TB_SETBUTTONWIDTH, 0, MAKELONG(minimum, maximum));
}

void FlatToolbar::AutoSize() {
  if (!Handle()) return;
  // A column needs one row for each visible button that is not a separator. A horizontal bar keeps
  // wanted at 1, which never exceeds rows_, so it sends no TB_SETROWS. rows_ remembers the largest
  // request, so hiding buttons later does not ask for fewer rows.
  int wanted = 1;
  if (vertical_) {
    wanted = 0;
    const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      TBBUTTON b{};
      SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
      if (!(b.fsState & TBSTATE_HIDDEN) && !(b.fsStyle & BTNS_SEP)) ++wanted;
    }
  }
  if (wanted > rows_) {
    RECT bounds{};
    SendMessage(TB_SETROWS, MAKEWPARAM(wanted, TRUE), reinterpret_cast<LPARAM>(&bounds));
    rows_ = wanted;
  }
  SendMessage(TB_AUTOSIZE, 0, 0);
}

SIZE FlatToolbar::CalcSize() {
  SIZE size{0, 0};
  if (!Handle()) return size;
  const LRESULT buttonSize = SendMessage(TB_GETBUTTONSIZE, 0, 0);
  const LONG buttonWidth = LOWORD(buttonSize), buttonHeight = HIWORD(buttonSize);
  const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT, 0, 0));
  // Stops before the last button, the place MoveChevronLast keeps for the chevron.
  for (int i = 0; i + 1 < count; ++i) {
    TBBUTTON b{};
    SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
    if (b.idCommand == static_cast<int>(kChevronCommand) && !(b.fsStyle & BTNS_SEP)) continue;
    // A hidden button still counts when its command waits in the chevron menu; one hidden but
    // absent from that menu does not.
    if ((b.fsState & TBSTATE_HIDDEN) && !MenuHasCommand(static_cast<UINT>(b.idCommand))) continue;
    LONG width = buttonWidth;
    if (b.fsStyle & BTNS_SEP) width = b.iBitmap > 0 ? b.iBitmap : 8;
    // With buttons of 23 by 22 and a separator of 10 between two of them, a row comes to 56 by 22
    // and a column to 23 by 54.
    if (vertical_) {
      size.cy += (b.fsStyle & BTNS_SEP) ? width : buttonHeight;
      size.cx = std::max(size.cx, (b.fsStyle & BTNS_SEP) ? buttonWidth : width);
    } else {
      size.cx += width;
      size.cy = std::max(size.cy, buttonHeight);
    }
  }
  return size;
}

int FlatToolbar::CommandToIndex(UINT command) {
  return Handle() ? static_cast<int>(SendMessage(TB_COMMANDTOINDEX, command, 0)) : -1;
}

int FlatToolbar::IndexToCommand(int index) {
  TBBUTTON b{};
  if (index < 0 || !Handle() ||
      !SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b)))
    return -1;
  return b.idCommand;
}

void FlatToolbar::MoveButton(UINT command, int index) {
  const int from = CommandToIndex(command);
  if (from < 0) return;
  const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT, 0, 0));
  // With 5 buttons, index -3 becomes 0 and index 9 becomes 4.
  const int to = std::min(std::max(index, 0), count - 1);
  SendMessage(TB_MOVEBUTTON, static_cast<WPARAM>(from), to);
}

FlatToolbar::ButtonInfo FlatToolbar::GetButtonInfo(UINT command) {
  ButtonInfo info;
  TBBUTTONINFO raw{};
  raw.cbSize = sizeof raw;
  raw.dwMask = TBIF_IMAGE | TBIF_STATE | TBIF_STYLE | TBIF_LPARAM | TBIF_SIZE;
  // An unknown command answers -1, and the caller then gets a ButtonInfo with every field 0.
  if (Handle() && SendMessage(TB_GETBUTTONINFO, command, reinterpret_cast<LPARAM>(&raw)) >= 0) {
    info.image = raw.iImage;
    info.state = raw.fsState;
    info.style = raw.fsStyle;
    info.data = raw.lParam;
    info.width = raw.cx;
  }
  return info;
}

bool FlatToolbar::MenuHasCommand(UINT command) {
  const int count = GetMenuItemCount(chevronMenu_);
  for (int i = 0; i < count; ++i)
    if (GetMenuItemID(chevronMenu_, i) == command) return true;
  return false;
}

void FlatToolbar::SetDropDownMenu(UINT command, HMENU menu) {
  HMENU previous = nullptr;
  // Giving the same menu again must not destroy it, since the map goes on holding it.
  if (dropDowns_.Lookup(command, previous) && previous != menu) DestroyMenu(previous);
  // Stored before the button is looked up, so the toolbar owns the menu even when no button has
  // this command.
  dropDowns_[command] = menu;
  TBBUTTONINFO info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_STYLE;
  if (SendMessage(TB_GETBUTTONINFO, command, reinterpret_cast<LPARAM>(&info)) < 0) return;
  info.fsStyle |= BTNS_WHOLEDROPDOWN;
  SendMessage(TB_SETBUTTONINFO, command, reinterpret_cast<LPARAM>(&info));
}

bool FlatToolbar::HasDropDownMenu(UINT command) {
  HMENU menu = nullptr;
  return dropDowns_.Lookup(command, menu);
}

bool FlatToolbar::ShowDropDownMenu(UINT command) {
  // The entry leaves the map before the popup opens, because TrackPopupMenu runs its own message
  // loop, in which RemoveDropDown or SetDropDownMenu could otherwise destroy the menu being shown.
  HMENU menu = nullptr;
  if (!dropDowns_.Lookup(command, menu) || !menu) return false;
  // The toolbar gives the menu up when it shows it.
  dropDowns_.RemoveKey(command);
  RECT button{};
  SendMessage(TB_GETRECT, command, reinterpret_cast<LPARAM>(&button));
  POINT at{button.left, button.bottom};
  ClientToScreen(Handle(), &at);
  // Without TPM_RETURNCMD the choice reaches this window as a WM_COMMAND with lParam 0, which
  // WindowProc hands to the parent.
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, Handle(), nullptr);
  DestroyMenu(menu);
  return true;
}

// The menu is destroyed even when there is no window; only the style change needs one.
void FlatToolbar::RemoveDropDown(UINT command) {
  HMENU menu = nullptr;
  if (dropDowns_.Lookup(command, menu)) {
    dropDowns_.RemoveKey(command);
    DestroyMenu(menu);
  }
  TBBUTTONINFO info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_STYLE;
  if (!Handle() || SendMessage(TB_GETBUTTONINFO, command, reinterpret_cast<LPARAM>(&info)) < 0)
    return;
  info.fsStyle &= static_cast<BYTE>(~BTNS_WHOLEDROPDOWN);
  SendMessage(TB_SETBUTTONINFO, command, reinterpret_cast<LPARAM>(&info));
}

void FlatToolbar::StartTimer() {
  // A nonzero timer_ means the poll is running, so repeated calls start no second timer.
  if (Handle() && !timer_ && IsWindowVisible(Handle()))
    timer_ = SetTimer(Handle(), kPollTimer, kPollMs, nullptr);
}

void FlatToolbar::StopTimer() {
  if (timer_ && Handle()) KillTimer(Handle(), kPollTimer);
  timer_ = 0;
}

void FlatToolbar::MoveChevronLast() {
  const int at = CommandToIndex(kChevronCommand);
  const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT, 0, 0));
  if (at >= 0 && at != count - 1)
    ToolbarControl::WindowProc(TB_MOVEBUTTON, static_cast<WPARAM>(at), count - 1);
}

LRESULT FlatToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const LRESULT created = ToolbarControl::WindowProc(message, wParam, lParam);
      OnCreate();
      return created;
    }
    case WM_SHOWWINDOW:
      // The state poll runs only while the toolbar can be seen.
      if (wParam)
        StartTimer();
      else
        StopTimer();
      break;
    case WM_TIMER:
      if (wParam == kPollTimer) {
        NMHDR query{Handle(), ControlId(), kStateQuery};
        if (HWND parent = GetParent(Handle()))
          ::SendMessage(parent, WM_NOTIFY, ControlId(), reinterpret_cast<LPARAM>(&query));
        return 0;
      }
      break;
    case WM_COMMAND:
      // A command chosen from one of the toolbar's menus is its parent's.
      if (lParam == 0) {
        // The parent finds the toolbar's handle in lParam, where a plain menu command carries 0.
        if (HWND parent = GetParent(Handle()))
          ::SendMessage(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(Handle()));
        return 0;
      }
      break;
    case TB_HIDEBUTTON: {
      const bool hide = LOWORD(lParam) != 0;
      const bool hidden = SendMessage(TB_ISBUTTONHIDDEN, wParam, 0) != 0;
      if (hide && hidden) return 1;
      // A button whose command is in the chevron menu stays hidden: the request to show it is
      // answered with success but not carried out. The command has to leave that menu before the
      // button can be shown.
      if (!hide && hidden && MenuHasCommand(static_cast<UINT>(wParam))) return 1;
      break;
    }
    case TB_ADDBUTTONS:
    case TB_INSERTBUTTON: {
      const LRESULT added = ToolbarControl::WindowProc(message, wParam, lParam);
      MoveChevronLast();
      return added;
    }
    case WM_DESTROY:
      if (chevronMenu_) {
        // An empty menu replaces the old one, so chevronMenu_ can be filled again if the window is
        // made anew; the destructor frees the replacement. Drop-down menus other than the
        // chevron's stay in dropDowns_ until then.
        DestroyMenu(chevronMenu_);
        chevronMenu_ = CreatePopupMenu();
      }
      RemoveDropDown(kChevronCommand);
      StopTimer();
      break;
    default:
      break;
  }
  return ToolbarControl::WindowProc(message, wParam, lParam);
}

BOOL FlatToolbar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW)) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    info->lpszText = nullptr;
    info->szText[0] = '\0';
    // Given whole: a tip longer than the record's own buffer would be cut.
    if (tooltips_.Lookup(static_cast<UINT>(header->idFrom), shownTip_))
      info->lpszText = shownTip_.data();
    *result = 0;
    return TRUE;
  }
  return ToolbarControl::OnNotify(wParam, lParam, result);
}

BOOL FlatToolbar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (message == WM_NOTIFY && header && header->code == TBN_DROPDOWN) {
    const auto* drop = reinterpret_cast<const NMTOOLBAR*>(lParam);
    ShowDropDownMenu(static_cast<UINT>(drop->iItem));
    *result = TBDDRET_DEFAULT;
    return TRUE;
  }
  return ToolbarControl::OnChildNotify(message, wParam, lParam, result);
}
