/*
 * Shows a note in a popup once the pointer has rested for 300 ms on a window that has one. Clients
 * store texts under a window's key and relay their messages; a mouse move leads to HoverStep,
 * which picks the note and starts the timer, and HoverTimer then opens the popup. While it is
 * open, MouseWatch sends further moves through MouseMoved to the same HoverStep, which keeps or
 * hides it. pendingKey_ names the note that is waiting or shown, so HideShown has to run before
 * another takes its place.
 */
#include "htmlkit/HintDesk/NoteServer.h"

#include <QWidget>

#include "Common/GuardedCall.h"
#include "Common/ReportMacros.h"
#include "htmlkit/HintDesk/MouseWatch.h"
#include "platform/com/com.h"
#include "platform/ui/window.h"
#include "platform/ui/window_api.h"

namespace {

constexpr UINT_PTR kHoverTimer = 2000;
constexpr UINT kHoverDelayMs = 300;

// A key is the window handle cut to a UINT, so the way back finds the same window only for handles
// that fit in one.
HWND WindowOfKey(UINT key) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(key)); }
UINT KeyOfWindow(HWND window) { return static_cast<UINT>(reinterpret_cast<uintptr_t>(window)); }

LRESULT TimerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kHoverTimer) {
    // The user data is null before the constructor sets it and after the destructor clears it; a
    // tick is then swallowed.
    if (auto* server = reinterpret_cast<NoteServer*>(GetWindowUserData(hwnd))) server->HoverTimer();
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void NoteServer::RegionDeleter::operator()(HRGN region) const { DeleteObject(region); }

NoteServer::NoteServer() {
  IPopupManager* manager = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_PopupManager, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_OF(IPopupManager), reinterpret_cast<void**>(&manager))) &&
      manager) {
    popupManager_ = manager;
    manager->Release();
  } else {
    // The server lives on without a manager: notes can still be stored, and HoverTimer returns
    // before showing one.
    REPORT_FAILURE("NoteServer: the popup manager could not be created; no note will show.");
  }
  // This window exists only to receive the timer; its user data leads the plain window procedure
  // back to this object.
  timerWindow_ = CreateMessageWindow(&TimerWindowProc, "timer");
  if (timerWindow_) SetWindowUserData(timerWindow_, reinterpret_cast<LONG_PTR>(this));
}

NoteServer::~NoteServer() {
  WatchMouse(false);
  HideShown();
  StopTimer();
  if (timerWindow_) {
    // Cleared first, so that no message sent while the window is destroyed reaches a server that
    // is going away.
    SetWindowUserData(timerWindow_, 0);
    DestroyWindow(timerWindow_);
  }
  notes_.clear();
}

NoteServer::Note* NoteServer::Find(UINT key) {
  auto it = notes_.find(key);
  return it == notes_.end() ? nullptr : &it->second;
}

// The widget is connected only when a note is made, so setting its text again adds no second
// connection. watchedWindows_ is the connection's context, which ends it together with the server.
NoteServer::Note* NoteServer::FindOrCreate(UINT key) {
  if (Note* note = Find(key)) return note;
  Note& made = notes_[key];
  made.key = key;
  // The note goes when its window's widget does.
  if (Window* window = Window::FromHandle(WindowOfKey(key)); window && window->Widget())
    QObject::connect(window->Widget(), &QObject::destroyed, &watchedWindows_,
                     [this, key] { Drop(key); });
  return &made;
}

void NoteServer::Drop(UINT key) {
  if (!Find(key)) return;
  // The popup's id is kept in the note, so the popup must be closed before the note is erased.
  if (pendingKey_ == key) {
    HideShown();
    StopTimer();
  }
  if (shownKey_ == key) shownKey_ = 0;
  notes_.erase(key);
}

HRESULT NoteServer::SetNoteText(UINT key, LPCSTR text) {
  return GuardedCall("An undescribed exception was caught setting a note's text.", [&] {
    Note* note = FindOrCreate(key);
    if (!note) return E_FAIL;
    note->text = text ? text : "";
    return S_OK;
  });
}

HRESULT NoteServer::AddToNote(UINT key, LONG itemId, LPCSTR text) {
  return GuardedCall("An undescribed exception was caught adding to a note.", [&] {
    Note* note = FindOrCreate(key);
    if (!note) return E_FAIL;
    for (NoteItem& item : note->items)
      if (item.id == itemId) {
        item.text = text ? text : "";
        return S_OK;
      }
    // A new item goes to the front, while a known id has its text replaced where it stands, so ids
    // stay unique within a note.
    note->items.push_front(NoteItem{itemId, text ? text : ""});
    return S_OK;
  });
}

HRESULT NoteServer::RemoveFromNote(UINT key, LONG itemId) {
  Note* note = Find(key);
  if (!note) return E_FAIL;
  note->items.remove_if([&](const NoteItem& item) { return item.id == itemId; });
  // -1 stands for no item; HoverStep starts no timer for a value below 0.
  if (note->currentItem == itemId) note->currentItem = -1;
  return S_OK;
}

HRESULT NoteServer::ClearNote(UINT key) {
  Note* note = Find(key);
  if (!note) return E_FAIL;
  note->items.clear();
  note->currentItem = -1;
  return S_OK;
}

HRESULT NoteServer::RelayEvent(MSG* msg) {
  if (!msg) return E_POINTER;
  return GuardedCall("An undescribed exception was caught relaying an event to the note server.",
                     [&] {
                       // A message for a window that no longer exists removes its note and is
                       // answered with S_FALSE.
                       if (!IsWindow(msg->hwnd)) {
                         Drop(KeyOfWindow(msg->hwnd));
                         return S_FALSE;
                       }
                       switch (msg->message) {
                         case WM_LBUTTONDOWN:
                         case WM_LBUTTONUP:
                         case WM_RBUTTONDOWN:
                         case WM_RBUTTONUP:
                         case WM_MBUTTONDOWN:
                         case WM_MBUTTONUP:
                         case WM_KILLFOCUS:
                           HideShown();
                           StopTimer();
                           break;
                         case WM_MOUSEMOVE:
                           // Each move ends the running wait, and HoverStep begins a new one, so
                           // only a pointer at rest gets a note.
                           StopTimer();
                           HoverStep(msg->hwnd, msg->pt);
                           break;
                         default:
                           break;
                       }
                       return S_OK;
                     });
}

void NoteServer::HideShown() {
  // A note that is still waiting has popup id 0, so there is nothing to revoke and only the
  // pending key is cleared.
  if (Note* note = Find(pendingKey_); note && note->popupId) {
    if (!popupManager_.IsEmpty()) popupManager_->RevokePopup(note->popupId);
    note->popupId = 0;
  }
  pendingKey_ = 0;
  WatchMouse(false);
}

void NoteServer::StopTimer() {
  if (timerId_ && timerWindow_) KillTimer(timerWindow_, timerId_);
  timerId_ = 0;
}

void NoteServer::HoverStep(HWND window, POINT at) {
  // Still on the note shown: its window, or for a note of items, the item's area or the popup.
  if (Note* shown = Find(pendingKey_); shown && shown->popupId) {
    const bool still = shown->items.empty()
                           ? KeyOfWindow(window) == shownKey_
                           : shown->hoverRegion && PtInRegion(shown->hoverRegion.get(), at.x, at.y);
    if (still) return;
  }
  HideShown();
  shownKey_ = 0;
  Note* note = Find(KeyOfWindow(window));
  if (!note) return;
  if (!note->items.empty()) {
    // The window answers with an item id and may hand over a region, which is deleted here after
    // copying. The region must be in screen coordinates, as it is tested against the pointer and
    // later joined with the popup's rectangle.
    NoteHitTest test{at.x, at.y, nullptr};
    note->currentItem =
        static_cast<LONG>(SendMessage(window, WM_NOTEHITTEST, 0, reinterpret_cast<LPARAM>(&test)));
    if (test.region) {
      if (note->currentItem > 0) {
        // CombineRgn needs an existing region to write to, hence the empty one.
        RegionHolder copy(CreateRectRgn(0, 0, 0, 0));
        CombineRgn(copy.get(), test.region, nullptr, RGN_COPY);
        note->hoverRegion = std::move(copy);
      }
      DeleteObject(test.region);
    }
  }
  // For example, -1 shows nothing, 0 leads to the note's own text and 5 to the text of item 5.
  if (note->currentItem < 0) return;
  pendingKey_ = note->key;
  pendingItem_ = note->currentItem;
  timerId_ = timerWindow_ ? SetTimer(timerWindow_, kHoverTimer, kHoverDelayMs, nullptr) : 0;
  // Without a timer nothing would ever show, so no note is left waiting.
  if (!timerId_) pendingKey_ = 0;
}

void NoteServer::HoverTimer() {
  // A timer set with SetTimer keeps firing until it is killed, and one tick is enough.
  StopTimer();
  Note* note = Find(pendingKey_);
  if (!note || popupManager_.IsEmpty()) return;
  std::string text = note->text;
  const NoteItem* current = nullptr;
  if (note->currentItem > 0) {
    text.clear();
    for (const NoteItem& item : note->items)
      if (item.id == note->currentItem) current = &item;
    if (current) text = current->text;
  }
  POINT at{0, 0};
  GetCursorPos(&at);
  // An empty rectangle at the pointer goes in; the one that comes back is taken below as the
  // popup's place on the screen.
  PopupRect rect{at.x, at.y, at.x, at.y};
  LONG id = 0;
  if (FAILED(popupManager_->PopupAtPoint(text.c_str(), &rect, &id))) return;
  WatchMouse(true);
  shownKey_ = note->key;
  note->popupId = id;
  // Where the pointer may go without hiding the note: the item (or the window) and the popup.
  RegionHolder area;
  if (current && note->hoverRegion) {
    area.reset(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(area.get(), note->hoverRegion.get(), nullptr, RGN_COPY);
  } else {
    RECT window{0, 0, 0, 0};
    GetWindowRect(WindowOfKey(note->key), &window);
    area.reset(CreateRectRgnIndirect(&window));
  }
  RegionHolder popup(CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom));
  // Joining the popup to the area lets the pointer move from the item onto the popup without
  // hiding it.
  CombineRgn(area.get(), area.get(), popup.get(), RGN_OR);
  note->hoverRegion = std::move(area);
}

void NoteServer::MouseMoved(HWND window, POINT at) {
  if (!pendingKey_) return;
  StopTimer();
  HoverStep(window, at);
}

void NoteServer::WatchMouse(bool on) {
  if (on && !mouseWatch_) mouseWatch_ = std::make_unique<MouseWatch>(this);
  // This can run inside the watch's own Watch call, by way of MouseMoved, HoverStep and HideShown,
  // so the watch must not be destroyed under its caller. It is also reached when there is no
  // watch.
  if (!on) Retire(mouseWatch_);
}
