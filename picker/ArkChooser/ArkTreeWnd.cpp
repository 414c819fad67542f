/*
 * Puts the tree's view in a window and joins the core to that window's timers, drops, clipboard
 * changes, commands and focus. WM_CREATE connects the core and then loads the root; WM_DESTROY
 * takes the connections down again while the handle is still valid. Between the two, WindowProc
 * mostly forwards messages to the core.
 */
#include "picker/ArkChooser/ArkTreeWnd.h"

#include "client/StockIds.h"
#include "picker/ArkChooser/ArkTreeView.h"
#include "picker/ArkChooser/PickerIds.h"
#include "picker/ArkChooser/ServerTreeSource.h"
#include "platform/com/messages.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/controls.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/keys.h"

ArkTreeWnd::ArkTreeWnd(std::unique_ptr<ArkTreeCore> core)
    : core_(core ? std::move(core)
                 : std::make_unique<ArkTreeCore>(std::make_unique<ServerTreeSource>())),
      initialRoot_(ArkID_CategoryTree) {}

// Destroyed here, while core_ still exists and WindowProc still resolves to this class, because
// WM_DESTROY needs both.
ArkTreeWnd::~ArkTreeWnd() { DestroyWindow(); }

ArkTreeView* ArkTreeWnd::View() const { return Handle() ? view_ : nullptr; }

QWidget* ArkTreeWnd::MakeWidget(QWidget* parent) {
  view_ = new ArkTreeView(core_.get(), parent);
  return view_;
}

void ArkTreeWnd::Arm(UINT_PTR id, UINT ms) {
  if (Handle()) SetTimer(Handle(), id, ms, nullptr);
}

void ArkTreeWnd::Kill(UINT_PTR id) {
  if (Handle()) KillTimer(Handle(), id);
}

void ArkTreeWnd::Notify(UINT code) {
  NMHDR header{};
  NotifyParent(Handle(), &header, code);
}

LRESULT ArkTreeWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      core_->SetTimers(this);
      core_->SetOwner(Handle());
      RegisterDragDrop(Handle(), core_->DropTarget());
      AddClipboardFormatListener(Handle());
      // Comes after the timers and the owner, so the core has both while it takes its root.
      core_->SetRoot(initialRoot_, showRoot_);
      break;
    case WM_DESTROY:
      RemoveClipboardFormatListener(Handle());
      RevokeDragDrop(Handle());
      core_->SetOwner(nullptr);
      for (UINT_PTR id : {kTimerHoverExpand, kTimerRetryPending, kTimerReconnect}) Kill(id);
      core_->DetachSinks();
      core_->SetTimers(nullptr);
      // The view lets go of the core here and view_ is cleared, so later messages find no view.
      if (view_) view_->Detach();
      view_ = nullptr;
      break;
    case WM_TIMER:
      core_->OnTimer(wParam);
      return 0;
    case WM_SETFOCUS:
      core_->OnFocusGained();
      Notify(kNotifyFocusGained);
      break;
    case WM_KILLFOCUS:
      // During a label edit the focus has only gone to the editor inside the tree, so neither the
      // parent nor the core is told of a loss.
      if (!view_ || !view_->IsEditingLabel()) {
        Notify(kNotifyFocusLost);
        core_->OnFocusLost();
      }
      break;
    case WM_GETDLGCODE:
      // Keeps a dialog from taking the arrows, Tab, Enter and Escape for itself.
      return DLGC_WANTALLKEYS;
    case WM_CLIPBOARDUPDATE:
      core_->ClipboardChanged();
      return 0;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}

BOOL ArkTreeWnd::OnCmdMsg(UINT id, int code) {
  // Only code 0 is offered to the core; other codes, and ids it does not handle, go to the base
  // class.
  if (code == 0 && core_->OnCommand(id)) return TRUE;
  return Window::OnCmdMsg(id, code);
}
