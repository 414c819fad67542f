// The sheet's side of the PSN_ protocol: which page is current, and what the buttons do.
#include <QTabBar>
#include <QWidget>

#include "platform/ui/modal_loop.h"
#include "platform/ui/property_sheet_page_handle.h"
#include "platform/ui/property_sheet_window.h"
#include "platform/ui/window_api.h"

namespace {

// The first control of the page that takes the focus by Tab.
QWidget* FirstTabStop(HWND page) {
  Window* window = Window::FromHandle(page);
  if (!window || !window->Widget()) return nullptr;
  // isVisibleTo asks whether the child would show if the page did, so a stop is found even while
  // the sheet is hidden.
  for (QWidget* child : window->Widget()->findChildren<QWidget*>())
    if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() &&
        child->isVisibleTo(window->Widget()))
      return child;
  return nullptr;
}

}  // namespace

// Makes the window at first need. After false the page is destroyed and gone from pages_, so the
// same index names the page that followed it, or lies one past the end.
bool PropertySheetWindow::MakePageWindow(int index) {
  const HPROPSHEETPAGE page = pages_[static_cast<size_t>(index)];
  if (page->window) return true;
  if (page->MayCreate() && page->page->CreateChild(Handle(), layout_.page, 0, /*visible=*/false)) {
    page->window = page->page->Handle();
    return true;
  }
  DropPage(index);  // a page that cannot be made leaves the sheet
  return false;
}

// Later pages move down by one and current_ follows: with current_ 3, dropping page 1 gives 2.
// Dropping the current page itself leaves current_ alone, which is why RemovePage first moves it
// elsewhere.
void PropertySheetWindow::DropPage(int index) {
  const HPROPSHEETPAGE page = pages_[static_cast<size_t>(index)];
  if (page->window) changed_.erase(page->window);
  pages_.erase(pages_.begin() + index);
  if (current_ > index) --current_;
  if (tabs_) {
    // Removing a tab can make the bar pick another one and emit currentChanged; the guard keeps
    // that from starting a page change.
    tabGuard_ = true;
    tabs_->removeTab(index);
    tabGuard_ = false;
  }
  DestroyPropertySheetPage(page);
}

bool PropertySheetWindow::LeaveCurrent() {
  return current_ < 0 || Notify(current_, PSN_KILLACTIVE) == FALSE;
}

// Asks the current page to let go, then offers PSN_SETACTIVE to one candidate after another until
// a page accepts. An index that is already current succeeds without any notification.
bool PropertySheetWindow::SetCurrent(int index, int direction) {
  if (index < 0 || index >= static_cast<int>(pages_.size())) return false;
  if (index == current_) return true;
  if (!LeaveCurrent()) return false;
  // Kept as a handle, because pages dropped in the loop shift the indexes.
  const HPROPSHEETPAGE previous = current_ >= 0 ? pages_[static_cast<size_t>(current_)] : nullptr;
  HPROPSHEETPAGE chosen = nullptr;
  // Pages that skip themselves or name each other end after a bounded number of tries.
  for (size_t tries = 2 * pages_.size() + 2; tries > 0 && !chosen; --tries) {
    // Skipping past either end stops the search with nothing chosen.
    if (index < 0 || index >= static_cast<int>(pages_.size())) break;
    if (!MakePageWindow(index)) continue;  // the next page has this index now
    const LRESULT answer = Notify(index, PSN_SETACTIVE);
    if (!Handle()) return false;  // the page destroyed the sheet
    if (answer == 0) {
      chosen = pages_[static_cast<size_t>(index)];
    } else if (answer == -1) {
      index += direction < 0 ? -1 : 1;
    } else {
      const int named = IndexOfId(answer);
      // An answer that is no page's id counts as acceptance. The -1 then put into index is not
      // used, since a chosen page ends the loop.
      if (named < 0) chosen = pages_[static_cast<size_t>(index)];
      index = named;
    }
  }
  if (!chosen) {
    // Nothing would be shown: the page left stays current.
    if (!previous || IndexOfHandle(previous) < 0) return false;
    // This page had already agreed to be left, so it is told once more that it is active.
    current_ = IndexOfHandle(previous);
    Notify(current_, PSN_SETACTIVE);
    return false;
  }
  const int before = previous ? IndexOfHandle(previous) : -1;
  current_ = IndexOfHandle(chosen);
  ShowCurrent(before);
  return true;
}

// Brings the windows, the tab, the Help button and the header band into line with current_.
// `previous` may be -1 or current_ itself; nothing is hidden then.
void PropertySheetWindow::ShowCurrent(int previous) {
  HWND page = PageWindow(current_);
  if (!page) return;
  if (HWND old = PageWindow(previous); old && old != page) ShowWindow(old, SW_HIDE);
  SetWindowPos(page, nullptr, layout_.page.left, layout_.page.top, RectWidth(layout_.page),
               RectHeight(layout_.page), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (tabs_ && tabs_->currentIndex() != current_) {
    tabGuard_ = true;
    tabs_->setCurrentIndex(current_);
    tabGuard_ = false;
  }
  buttons_.EnableHelp(pages_[static_cast<size_t>(current_)]->HasHelp());
  Widget()->update();
  if (QWidget* first = FirstTabStop(page); first && Widget()->isVisible())
    first->setFocus(Qt::TabFocusReason);
}

void PropertySheetWindow::ButtonPressed(int button) {
  if (callback_) callback_(Handle(), PSCB_BUTTONPRESSED, button);
}

// Leaves the window standing and only records the outcome. From here on PSM_GETCURRENTPAGEHWND
// answers NULL and PSM_GETRESULT no longer takes the -1 branch.
void PropertySheetWindow::End(INT_PTR by) {
  ended_ = true;
  endedBy_ = by;
  WakeModalLoop();
}

// The first refusal stops the round: pages before it have applied by then, while changed_ and the
// Apply button stay as they were.
bool PropertySheetWindow::Apply(bool closing) {
  if (!LeaveCurrent()) return false;
  for (size_t i = 0; i < pages_.size(); ++i) {
    // Notify answers 0, the value of PSNRET_NOERROR, for a page without a window, so a page that
    // was not opened holds nothing up.
    const LRESULT answer = Notify(static_cast<int>(i), PSN_APPLY, closing ? TRUE : FALSE);
    if (answer == PSNRET_INVALID && static_cast<int>(i) != current_) {
      // The page shows what it refused; no page is asked.
      const int previous = current_;
      current_ = static_cast<int>(i);
      ShowCurrent(previous);
    }
    if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  applied_ = true;
  changed_.clear();
  buttons_.EnableApply(false);
  // LeaveCurrent sent PSN_KILLACTIVE, so a page that stays on screen must hear that it is active
  // again.
  if (!closing) Notify(current_, PSN_SETACTIVE);
  return true;
}

void PropertySheetWindow::Ok() {
  ButtonPressed(PSBTN_OK);
  if (Apply(true)) End(IDOK);
}

// The current page alone can veto; PSN_RESET goes out after that and its answers are ignored.
void PropertySheetWindow::Cancel(bool byCloseBox) {
  ButtonPressed(PSBTN_CANCEL);
  if (Notify(current_, PSN_QUERYCANCEL) != FALSE) return;
  for (size_t i = 0; i < pages_.size(); ++i)
    Notify(static_cast<int>(i), PSN_RESET, byCloseBox ? TRUE : FALSE);
  End(IDCANCEL);
}

void PropertySheetWindow::Back() {
  const LRESULT answer = Notify(current_, PSN_WIZBACK);
  if (answer == -1) return;
  // On the first page, and for an unknown id, the target is -1 and the wizard stays where it is.
  const int target = answer == 0 ? current_ - 1 : IndexOfId(answer);
  if (target >= 0) SetCurrent(target, -1);
}

void PropertySheetWindow::Next() {
  const LRESULT answer = Notify(current_, PSN_WIZNEXT);
  if (answer == -1) return;
  // On the last page the target equals pages_.size(), which SetCurrent refuses.
  const int target = answer == 0 ? current_ + 1 : IndexOfId(answer);
  if (target >= 0) SetCurrent(target, 1);
}

// Unlike Ok, this asks the current page only and sends neither PSN_KILLACTIVE nor PSN_APPLY.
void PropertySheetWindow::Finish() {
  ButtonPressed(PSBTN_FINISH);
  if (Notify(current_, PSN_WIZFINISH) != 0) return;
  End(IDOK);
}

void PropertySheetWindow::Help() { Notify(current_, PSN_HELP); }

void PropertySheetWindow::Press(int id) {
  // ID_WIZFINISH has the value of IDOK, so a wizard must branch off before the switch or Finish
  // would run Ok.
  if (Wizard() && id == ID_WIZFINISH) {
    Finish();
    return;
  }
  switch (id) {
    case IDOK:
      Ok();
      break;
    case IDCANCEL:
      Cancel(false);
      break;
    case ID_APPLY_NOW:
      ButtonPressed(PSBTN_APPLYNOW);
      Apply(false);
      break;
    case ID_WIZBACK:
      Back();
      break;
    case ID_WIZNEXT:
      Next();
      break;
    case IDHELP:
      Help();
      break;
    default:
      break;
  }
}

void PropertySheetWindow::PageChanged(HWND page, bool changed) {
  // A window that is no page's must stay out of changed_, as DropPage would not take it out again
  // and Apply would remain enabled.
  if (IndexOfWindow(page) < 0) return;
  if (changed)
    changed_.insert(page);
  else
    changed_.erase(page);
  buttons_.EnableApply(!changed_.empty());
}

bool PropertySheetWindow::InsertPage(int index, HPROPSHEETPAGE page) {
  // Refuses a handle that is not live, is in this sheet already or has a window. After false the
  // sheet has not taken the page over.
  if (!IsPropertySheetPage(page) || IndexOfHandle(page) >= 0 || page->window) return false;
  // An index past the end appends: 9 in a sheet of three pages becomes 3.
  index = std::clamp(index, 0, static_cast<int>(pages_.size()));
  pages_.insert(pages_.begin() + index, page);
  if (current_ >= index) ++current_;
  if (tabs_) AddTab(index);
  if (page->record.dwFlags & PSP_PREMATURE) MakePageWindow(index);
  Lay();
  return true;
}

bool PropertySheetWindow::RemovePage(int index) {
  if (index < 0 || index >= static_cast<int>(pages_.size())) return false;
  const HPROPSHEETPAGE page = pages_[static_cast<size_t>(index)];
  if (index == current_) {
    // The page going is not asked whether it may be left.
    current_ = -1;
    // With current_ at -1 LeaveCurrent sends nothing. The page before is preferred, and the search
    // goes on backwards from it; the first page hands over to the one after it.
    if (pages_.size() > 1) SetCurrent(index > 0 ? index - 1 : index + 1, index > 0 ? -1 : 1);
  }
  // SetCurrent may have dropped pages that could not be made, so the index is looked up afresh.
  DropPage(IndexOfHandle(page));
  buttons_.EnableApply(!changed_.empty());
  return true;
}

// Pages without a window are passed over; 0 means that nobody answered.
LRESULT PropertySheetWindow::QuerySiblings(WPARAM wParam, LPARAM lParam) {
  for (HPROPSHEETPAGE page : std::vector<HPROPSHEETPAGE>(pages_))
    if (page->window)
      if (LRESULT answer = ::SendMessage(page->window, PSM_QUERYSIBLINGS, wParam, lParam))
        return answer;
  return 0;
}
