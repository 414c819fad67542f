/*
 * Builds the pane's windows, stacks them and routes messages between the tree, the toolbar and the
 * parent window. Layout creates the caption and the toolbar when first wanted and positions the
 * children; WM_SIZE, new options and a new caption text all end there. Options may be set before
 * the window exists, since they are stored and CreatePane hands them on. UpdateButtons derives the
 * button states from the tree's core whenever the toolbar asks.
 */
#include "picker/ArkChooser/PickerPane.h"

#include <algorithm>

#include "picker/ArkChooser/ArkTreeView.h"
#include "picker/ArkChooser/PickerIds.h"
#include "picker/ArkChooser/PickerPictures.h"
#include "platform/ui/keys.h"
#include "platform/ui/toolbar_messages.h"
#include "platform/ui/window_api.h"

namespace {

// Moves the window only when its rectangle changes, and only as far as it changes.
void Place(HWND window, const RECT& to) {
  // GetWindowRect answers in screen coordinates while the target is in the parent's client
  // coordinates, so the corner is converted before comparing.
  RECT at{};
  if (!GetWindowRect(window, &at)) return;
  POINT topLeft{at.left, at.top};
  ScreenToClient(GetParent(window), &topLeft);
  const bool moved = topLeft.x != to.left || topLeft.y != to.top;
  const bool sized = RectWidth(at) != RectWidth(to) || RectHeight(at) != RectHeight(to);
  if (!moved && !sized) return;
  // A window that moves but keeps its size gets SWP_NOSIZE and so no WM_SIZE, which spares it a
  // layout of its own.
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (!moved) flags |= SWP_NOMOVE;
  if (!sized) flags |= SWP_NOSIZE;
  SetWindowPos(window, nullptr, to.left, to.top, RectWidth(to), RectHeight(to), flags);
}

}  // namespace

// A null tree is replaced by a default one, so tree_ is never null and the methods test only its
// window.
PickerPane::PickerPane(std::unique_ptr<ArkTreeWnd> tree)
    : tree_(tree ? std::move(tree) : std::make_unique<ArkTreeWnd>()) {}

// The window goes while tree_ and caption_ still exist, because messages sent during destruction
// reach this class's handlers.
PickerPane::~PickerPane() { DestroyWindow(); }

bool PickerPane::CreatePane(DWORD style, const RECT& rect, HWND parent, UINT id) {
  PickerModule();  // the toolbar and its pictures are among the picker's resources
  if (!Create(parent, rect, id, style | WS_CLIPCHILDREN | WS_CLIPSIBLINGS)) return false;
  RECT client{};
  GetClientRect(Handle(), &client);
  if (!tree_->Create(Handle(), client, nextChildId_++, WS_CHILD | WS_VISIBLE)) return false;
  Core().SetOptions(a_, b_, c_);
  LayoutClient();
  return true;
}

void PickerPane::SetOptions(DWORD a, DWORD b, BYTE c) {
  a_ = a;
  b_ = b;
  c_ = c;
  Core().SetOptions(a, b, c);
  LayoutClient();
}

void PickerPane::SetReadOnly(bool readOnly) {
  if (caption_.readOnly != readOnly) {
    caption_.readOnly = readOnly;
    if (caption_.Handle()) InvalidateRect(caption_.Handle(), nullptr, FALSE);
  }
  if (Core().ReadOnly() != readOnly) Core().SetReadOnly(readOnly);
}

void PickerPane::SetSettingsText(const std::string& text) {
  caption_.SetText(text);
  LayoutClient();
}

void PickerPane::LayoutClient() {
  if (!Handle()) return;
  RECT client{};
  GetClientRect(Handle(), &client);
  Layout(client);
}

// Each visible band takes its height off the top of area and the tree gets what remains. A band
// switched off is hidden, not destroyed, so switching it on again reuses its window.
void PickerPane::Layout(RECT area) {
  if (!Handle()) return;
  if (TreeOptions::Byte(a_, 3) != 0) {
    if (!caption_.Handle())
      caption_.Create(Handle(), RECT{area.left, area.top, area.right, area.top}, nextChildId_++,
                      WS_CHILD | WS_VISIBLE);
    caption_.Measure(area.left, area.top, area.right, area.bottom);
    // Text height plus 2, cut so that 20 pixels stay below, and never negative: a text of 30 gives
    // 32 in an area of 200, 20 in one of 40, and 0 in one of 15.
    const LONG height = std::max<LONG>(
        0, std::min<LONG>(RectHeight(caption_.TextRect()) + 2, RectHeight(area) - 20));
    Place(caption_.Handle(), RECT{area.left, area.top, area.right, area.top + height});
    ShowWindow(caption_.Handle(), SW_SHOW);
    area.top += height;
  } else if (caption_.Handle()) {
    ShowWindow(caption_.Handle(), SW_HIDE);
  }
  if (TreeOptions::Byte(a_, 2) != 0) {
    if (!toolbar_) {
      toolbar_ = std::make_unique<ToolbarPane>();
      if (!toolbar_->Create(Handle(), RECT{area.left, area.top, area.right, area.top + 20},
                            kToolbarWindowId, IDR_PICKER_TOOLBAR, IDB_PICKER_TOOLBAR_HOT, FALSE,
                            FALSE, kMaskColour))
        toolbar_.reset();
    }
    // Still null if creation failed; the next layout then tries again.
    if (toolbar_) {
      ShowWindow(toolbar_->Handle(), SW_SHOW);
      toolbar_->Toolbar()->ShowText(FALSE);
      toolbar_->FitToolbar(FALSE, TRUE);
      RECT bar{};
      GetWindowRect(toolbar_->Handle(), &bar);
      const LONG height = RectHeight(bar);
      Place(toolbar_->Handle(), RECT{area.left, area.top, area.right, area.top + height});
      area.top += height;
      toolbar_->SetCommandTarget(tree_.get());
    }
  } else if (toolbar_) {
    ShowWindow(toolbar_->Handle(), SW_HIDE);
    toolbar_->SetCommandTarget(nullptr);
  }
  // WM_SIZE can arrive before the tree has its window. The max keeps the height from going
  // negative when the bands are taller than the area.
  if (tree_->Handle())
    Place(tree_->Handle(), RECT{area.left, area.top, area.right, std::max(area.top, area.bottom)});
}

void PickerPane::SetButton(UINT command, bool enabled) {
  toolbar_->Toolbar()->SendMessage(TB_ENABLEBUTTON, command, MAKELONG(enabled ? TRUE : FALSE, 0));
}

void PickerPane::ShowButton(UINT command, bool shown) {
  FlatToolbar* bar = toolbar_->Toolbar();
  const bool hidden = bar->SendMessage(TB_ISBUTTONHIDDEN, command, 0) != 0;
  // Equal flags mean the button is in the wrong state, for example hidden although wanted;
  // otherwise nothing is sent.
  if (hidden == shown) bar->SendMessage(TB_HIDEBUTTON, command, MAKELONG(shown ? FALSE : TRUE, 0));
}

// Rights come from the current item alone, even when several are selected. With nothing selected
// but two items marked, Remove and Copy follow those rights and Rename stays off.
void PickerPane::UpdateButtons() {
  if (!toolbar_ || !toolbar_->Toolbar() || !IsWindowVisible(toolbar_->Handle()) || !tree_->Handle())
    return;
  ArkTreeCore& core = Core();
  const size_t n = core.Selection().size();
  const ItemInfo& rights = core.InfoOf(core.Current());
  const bool any = n > 0 || core.MarkedCount() > 0;
  SetButton(ID_CREATE_CATEGORY, n <= 1 && rights.Allows(0x10));
  SetButton(ID_REMOVE, any && rights.Allows(0x01));
  SetButton(ID_RENAME, n == 1 && rights.Allows(0x02));
  SetButton(ID_COPY, any && rights.Allows(0x04));
  SetButton(ID_PASTE, core.PasteEnabled());
  ShowButton(ID_CHECK_ALL, core.ShowsCheckBoxes());
}

HRESULT PickerPane::TranslateAccelerator(MSG* msg) {
  if (!msg || !tree_->Handle()) return S_FALSE;
  ArkTreeView* view = tree_->View();
  // S_OK tells the host the key is used up, so Return or Escape ends the label edit without also
  // reaching the host's own key handling.
  if (view && view->IsEditingLabel() && msg->message == WM_KEYDOWN &&
      (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    ::SendMessage(tree_->Handle(), WM_KEYDOWN, msg->wParam, msg->lParam);
    return S_OK;
  }
  return tree_->PreTranslateMessage(msg) ? S_OK : S_FALSE;
}

LRESULT PickerPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Window::WindowProc(message, wParam, lParam);
      Layout(RECT{0, 0, LOWORD(lParam), HIWORD(lParam)});
      return 0;
    case WM_ERASEBKGND:
      // The children cover the client area, so erasing under them would only flicker.
      if (tree_->Handle()) return TRUE;
      break;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}

BOOL PickerPane::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header) return FALSE;
  const UINT code = header->code;
  if (code == kNotifyFocusGained || code == kNotifyFocusLost ||
      code == SettingsCaption::kNotifyClick) {
    // Only focus changes of the tree window itself recolour the caption; the forwarding below
    // happens for any sender.
    if (header->hwndFrom == tree_->Handle() && code != SettingsCaption::kNotifyClick) {
      const bool active = code == kNotifyFocusGained;
      if (caption_.focusActive != active) {
        caption_.focusActive = active;
        if (caption_.Handle()) InvalidateRect(caption_.Handle(), nullptr, FALSE);
      }
    }
    ::SendMessage(GetParent(Handle()), WM_NOTIFY, wParam, lParam);
    *result = TRUE;
    return TRUE;
  }
  if (toolbar_ && toolbar_->Toolbar() && header->hwndFrom == toolbar_->Toolbar()->Handle() &&
      code == FlatToolbar::kStateQuery) {
    UpdateButtons();
    *result = 0;
    return TRUE;
  }
  return Window::OnNotify(wParam, lParam, result);
}

// Notifications with a nonzero code, and commands the tree declines, fall through to the base
// class.
BOOL PickerPane::OnCmdMsg(UINT id, int code) {
  // The toolbar's commands go to the tree.
  if (code == 0 && Core().OnCommand(id)) return TRUE;
  return Window::OnCmdMsg(id, code);
}
