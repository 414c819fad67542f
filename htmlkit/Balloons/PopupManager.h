// The popup manager: the one object of a process that opens, numbers and closes popup windows
// (help popups, info boxes, popups at the pointer) and runs the HTML message box. Its class
// factory hands every client the same manager while one lives.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Common/PopupManager.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/window_types.h"

class PopupWindow;
class KeyboardWatch;

class PopupManager final : public ComObject<IPopupManager, DPopupManager> {
 public:
  PopupManager();

  // The process's manager, NULL while there is none.
  static PopupManager* Current();

  // IPopupManager
  HRESULT RevokePopup(LONG id) override;
  HRESULT ActivatePopup(LONG id) override;
  HRESULT OpenPopup(LPCSTR title, LPCSTR text, SHORT style, PopupRect rect, LONG* id) override;
  HRESULT PopupAtPoint(LPCSTR text, PopupRect* rect, LONG* id) override;
  HRESULT ShowInfoBox(LPCSTR title, LPCSTR text, PopupRect rect, LPCSTR helpRequest, IUnknown* data,
                      LONG* id) override;
  HRESULT HelpPopup(LPCSTR text, PopupRect rect) override;
  HRESULT ShowMessage(LPCSTR html, LPCSTR caption, LONG style, LPCSTR helpTarget,
                      SHORT* result) override;

  // DPopupManager
  SCODE Revoke(LONG id) override;
  LONG CreatePopup(LPCSTR title, LPCSTR text, SHORT style, LONG id, LONG left, LONG top, LONG width,
                   LONG height, LONG, LONG, LONG, LONG) override;
  BOOL Activate(LONG id) override;

  // Closes a popup: its window goes now, its object once the calls under way have returned.
  void Close(LONG id);
  // Closes every help and point popup; info boxes stay.
  void CloseTransient();
  // The help popup that takes every click of the process (the latest one opened); a popup that
  // loses this closes.
  void Capture(LONG id);
  LONG Capturer() const { return capturer_; }
  PopupWindow* Find(LONG id) const;

 private:
  ~PopupManager() override;

  struct Request {
    const char* title;
    const char* text;
    SHORT style;
    LONG id;  // > 0: this id, and an open popup with it is only brought to the front
    RECT rect;
    const char* helpRequest;
    IUnknown* data;
  };
  // The popup's id, 0 when it could not be opened; *rect becomes its window rectangle.
  LONG Open(const Request& request, RECT* rect);
  void WatchKeyboard(bool on);
  void BuryLater();

  std::map<LONG, std::unique_ptr<PopupWindow>> popups_;
  // Closed popups whose objects may still be in a call of their own.
  std::vector<std::unique_ptr<PopupWindow>> closed_;
  int transientCount_ = 0;
  bool dying_ = false;
  LONG capturer_ = 0;
  std::unique_ptr<KeyboardWatch> keyboard_;
};

RECT ToRect(const PopupRect& r);
PopupRect ToPopupRect(const RECT& r);
