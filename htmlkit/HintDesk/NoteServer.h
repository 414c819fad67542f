// The note server: hover notes on windows (htmlkit/interfaces/NoteServer.h), shown through the
// popup manager as popups at the pointer. One hover timer on a hidden window of its own; while a
// note is shown, the mouse moves of the whole process are watched as well, so the note goes when
// the pointer leaves even where nobody relays the moves.
#pragma once

#include <QObject>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "Common/COM/Face.h"
#include "Common/PopupManager.h"
#include "htmlkit/interfaces/NoteServer.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/window_types.h"

class MouseWatch;

class NoteServer final : public ComObject<INoteServer> {
 public:
  NoteServer();

  HRESULT SetNoteText(UINT key, LPCSTR text) override;
  HRESULT AddToNote(UINT key, LONG itemId, LPCSTR text) override;
  HRESULT RemoveFromNote(UINT key, LONG itemId) override;
  HRESULT ClearNote(UINT key) override;
  HRESULT RelayEvent(MSG* msg) override;

  // The hover timer came due.
  void HoverTimer();
  // A mouse move anywhere in the process while a note is shown.
  void MouseMoved(HWND window, POINT at);

 private:
  ~NoteServer() override;

  struct RegionDeleter {
    void operator()(HRGN region) const;
  };
  using RegionHolder = std::unique_ptr<RegionObject, RegionDeleter>;
  struct NoteItem {
    LONG id;
    std::string text;
  };
  struct Note {
    UINT key = 0;
    LONG popupId = 0;
    RegionHolder hoverRegion;   // screen pixels
    std::list<NoteItem> items;  // the newest first
    LONG currentItem = 0;
    std::string text;
  };

  Note* Find(UINT key);
  // NULL when the note cannot be made.
  Note* FindOrCreate(UINT key);
  // The note goes with its window; a handle used again never shows it.
  void Drop(UINT key);
  void HideShown();
  void StopTimer();
  void HoverStep(HWND window, POINT at);
  void WatchMouse(bool on);

  std::map<UINT, Note> notes_;
  UINT pendingKey_ = 0;
  UINT shownKey_ = 0;
  LONG pendingItem_ = -1;
  UINT_PTR timerId_ = 0;
  HWND timerWindow_ = nullptr;
  Face<IPopupManager> popupManager_;
  std::unique_ptr<MouseWatch> mouseWatch_;
  // The connections to the noted windows' widgets go with it.
  QObject watchedWindows_;
};
