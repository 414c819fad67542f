/*
 * Keeps the process's popups in a table by id and serves both COM interfaces from it. Requests to
 * show a popup meet in Open, and removals go through Close, except for what the destructor clears
 * itself. A help popup also takes the capture, which closes the previous holder, and turns on the
 * keyboard watch until the last help popup is gone. Closed windows wait in closed_ until the event
 * loop runs again.
 */
#include "htmlkit/Balloons/PopupManager.h"

#include <QTimer>

#include "Common/GuardedCall.h"
#include "Common/ReportMacros.h"
#include "htmlkit/Balloons/HtmlMessageBox.h"
#include "htmlkit/Balloons/KeyboardWatch.h"
#include "htmlkit/Balloons/PopupWindow.h"

namespace {

// A plain pointer without a reference: it does not keep the manager alive, and the destructor
// clears it.
PopupManager* current = nullptr;

// Popup ids of this process: one for every popup window made, from 10.
LONG NextPopupId() {
  // Ids start above zero, so 0 can mean a failed open or no capture.
  static LONG next = 10;
  return next++;
}

}  // namespace

RECT ToRect(const PopupRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
PopupRect ToPopupRect(const RECT& r) { return PopupRect{r.left, r.top, r.right, r.bottom}; }

PopupManager::PopupManager() { current = this; }

PopupManager::~PopupManager() {
  // Must be set before anything is closed. Close would otherwise call BuryLater, which takes a
  // reference to an object already being destroyed.
  dying_ = true;
  WatchKeyboard(false);
  CloseTransient();
  if (current == this) current = nullptr;
  for (auto& [id, popup] : popups_) popup->Forget();
  popups_.clear();
  closed_.clear();
}

PopupManager* PopupManager::Current() { return current; }

PopupWindow* PopupManager::Find(LONG id) const {
  auto it = popups_.find(id);
  return it == popups_.end() ? nullptr : it->second.get();
}

LONG PopupManager::Open(const Request& request, RECT* rect) {
  // A caller's id that is already open only brings that popup to the front; the new title and text
  // are not applied.
  if (request.id > 0) {
    if (PopupWindow* open = Find(request.id)) {
      open->BringToFront();
      *rect = open->WindowRect();
      return request.id;
    }
  }
  auto popup = std::make_unique<PopupWindow>(
      this, NextPopupId(), request.style, request.title ? request.title : "",
      request.text ? request.text : "", request.helpRequest ? request.helpRequest : "",
      request.data);
  if (!popup->Open(request.rect)) {
    REPORT_FAILURE("PopupManager: a popup window could not be made.");
    return 0;
  }
  // The caller's id replaces the generated one before the popup enters the table, so the key and
  // the popup's own id agree.
  if (request.id > 0) popup->SetId(request.id);
  const LONG id = popup->Id();
  *rect = popup->WindowRect();
  popups_[id] = std::move(popup);
  if (request.style == kHelpPopup) {
    // Counted before Capture runs. Opening a second help popup raises the count to 2, and closing
    // the first brings it back to 1, so the watch stays on.
    ++transientCount_;
    WatchKeyboard(true);
    Capture(id);
  }
  return id;
}

void PopupManager::Capture(LONG id) {
  const LONG previous = capturer_;
  // Set before the previous holder is closed, so that Close does not find its id here and clear
  // the new capture.
  capturer_ = id;
  // The popup that held the capture loses it, and closes.
  if (previous && previous != id) Close(previous);
}

void PopupManager::Close(LONG id) {
  auto it = popups_.find(id);
  if (it == popups_.end()) return;
  // The popup leaves the table before Forget is called, so a repeated Close for the same id finds
  // nothing and returns.
  std::unique_ptr<PopupWindow> popup = std::move(it->second);
  popups_.erase(it);
  if (capturer_ == id) capturer_ = 0;
  if (popup->Style() == kHelpPopup && transientCount_ > 0 && --transientCount_ == 0)
    WatchKeyboard(false);
  popup->Forget();
  if (dying_) return;
  closed_.push_back(std::move(popup));
  BuryLater();
}

void PopupManager::CloseTransient() {
  // The ids are collected first because Close erases from popups_, which would break a loop
  // running over it.
  std::vector<LONG> transient;
  for (const auto& [id, popup] : popups_)
    if (popup->Style() != kInfoBox) transient.push_back(id);
  for (LONG id : transient) Close(id);
  transientCount_ = 0;
  WatchKeyboard(false);
}

void PopupManager::WatchKeyboard(bool on) {
  if (on && !keyboard_) keyboard_ = std::make_unique<KeyboardWatch>(this);
  // KeyboardWatch::Watch can lead here through CloseTransient, so the watch may still be in the
  // middle of a call.
  if (!on) Retire(keyboard_);
}

void PopupManager::BuryLater() {
  // A popup may be closing itself from its own window procedure.
  AddRef();
  // A zero timer fires once control is back in the event loop. The reference taken above keeps the
  // manager alive until then, and Release comes last because it may destroy the manager.
  QTimer::singleShot(0, [this] {
    closed_.clear();
    Release();
  });
}

// IPopupManager

HRESULT PopupManager::RevokePopup(LONG id) {
  return GuardedCall("An undescribed exception was caught revoking a popup.", [&] {
    Close(id);
    return S_OK;
  });
}

HRESULT PopupManager::ActivatePopup(LONG id) {
  Activate(id);
  return S_OK;
}

HRESULT PopupManager::OpenPopup(LPCSTR title, LPCSTR text, SHORT style, PopupRect rect, LONG* id) {
  return GuardedCall("An undescribed exception was caught opening a popup.", [&] {
    RECT placed{};
    const LONG opened =
        Open(Request{title, text, style, 0, ToRect(rect), nullptr, nullptr}, &placed);
    if (id) *id = opened;
    return opened > 0 ? S_OK : E_FAIL;
  });
}

HRESULT PopupManager::PopupAtPoint(LPCSTR text, PopupRect* rect, LONG* id) {
  if (!rect) return E_POINTER;
  return GuardedCall("An undescribed exception was caught opening a popup at the pointer.", [&] {
    // Only the left and top of the caller's rectangle are read: 100, 50 becomes 100, 50 to 110,
    // 60. On success the rectangle is overwritten with the popup's real place.
    const RECT at{rect->left, rect->top, rect->left + 10, rect->top + 10};
    RECT placed = at;
    const LONG opened = Open(Request{nullptr, text, kPointPopup, 0, at, nullptr, nullptr}, &placed);
    if (id) *id = opened;
    if (opened < 1) return E_FAIL;
    *rect = ToPopupRect(placed);
    return S_OK;
  });
}

HRESULT PopupManager::ShowInfoBox(LPCSTR title, LPCSTR text, PopupRect rect, LPCSTR helpRequest,
                                  IUnknown* data, LONG* id) {
  if (!id) return E_POINTER;
  return GuardedCall("An undescribed exception was caught showing an info box.", [&] {
    // The id is read as well as written, so callers must initialise it. The id of an open popup
    // updates it in place and ignores rect; an id no longer in the table opens a new box and is
    // replaced.
    if (*id > 0) {
      if (PopupWindow* open = Find(*id)) {
        open->Update(title ? title : "", text ? text : "", helpRequest ? helpRequest : "", data);
        return S_OK;
      }
    }
    RECT placed{};
    *id = Open(Request{title, text, kInfoBox, 0, ToRect(rect), helpRequest, data}, &placed);
    return *id > 0 ? S_OK : E_FAIL;
  });
}

HRESULT PopupManager::HelpPopup(LPCSTR text, PopupRect rect) {
  // The outcome is dropped: the caller gets S_OK even when no popup could be opened.
  GuardedCall("An undescribed exception was caught opening a help popup.", [&] {
    RECT placed{};
    Open(Request{nullptr, text, kHelpPopup, 0, ToRect(rect), nullptr, nullptr}, &placed);
    return S_OK;
  });
  return S_OK;
}

HRESULT PopupManager::ShowMessage(LPCSTR html, LPCSTR caption, LONG style, LPCSTR helpTarget,
                                  SHORT* result) {
  return GuardedCall("An undescribed exception was caught showing an HTML message box.", [&] {
    HtmlMessageBox box(html ? html : "", caption ? caption : "", static_cast<UINT>(style),
                       helpTarget ? helpTarget : "");
    const INT_PTR answer = box.Run();
    // An answer of -1, when the dialog could not be made, has bit 0x8000 set and gives E_FAIL,
    // with -1 in result. IDYES is 6 and gives S_OK.
    if (result) *result = static_cast<SHORT>(answer & 0xFFFF);
    return (answer & 0x8000) ? E_FAIL : S_OK;
  });
}

// DPopupManager

SCODE PopupManager::Revoke(LONG id) {
  RevokePopup(id);
  return 0;
}

LONG PopupManager::CreatePopup(LPCSTR title, LPCSTR text, SHORT style, LONG id, LONG left, LONG top,
                               LONG width, LONG height, LONG, LONG, LONG, LONG) {
  // Stays 0 if the popup cannot be made or an exception cuts the call short. The last four
  // arguments are ignored.
  LONG opened = 0;
  GuardedCall("An undescribed exception was caught creating a popup.", [&] {
    RECT placed{};
    opened = Open(Request{title, text, style, id, RECT{left, top, left + width, top + height},
                          nullptr, nullptr},
                  &placed);
    return S_OK;
  });
  return opened;
}

// An unknown id gives FALSE here, while ActivatePopup drops that answer and returns S_OK.
BOOL PopupManager::Activate(LONG id) {
  PopupWindow* popup = Find(id);
  if (!popup) return FALSE;
  popup->BringToFront();
  return TRUE;
}
