// The window of a property sheet (property_sheet.h): its pages, the tab bar or the wizard's header
// band, the buttons, the PSN_ protocol with the pages and the PSM_ messages. It owns the page
// handles it was given and deletes itself when its window goes.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/base/messagebox.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/property_sheet_buttons.h"
#include "platform/ui/property_sheet_layout.h"
#include "platform/ui/window.h"

class QTabBar;

class PropertySheetWindow final : public Window {
 public:
  // Makes the sheet, hidden, with its first page current; it takes the handles (and destroys them
  // when it cannot be made). NULL when it cannot be made.
  static PropertySheetWindow* Make(const PROPSHEETHEADER& header,
                                   std::vector<HPROPSHEETPAGE> pages);
  // The sheet of a window handle; NULL for other windows.
  static PropertySheetWindow* FromHandle(HWND hwnd);

  bool Modeless() const { return (flags_ & PSH_MODELESS) != 0; }
  // A button ended the sheet (OK, Finish, Cancel, the close box) and no loop has answered it yet.
  bool Ended() const { return ended_; }
  // The button that ended it: IDOK or IDCANCEL.
  INT_PTR EndedBy() const { return endedBy_; }
  // What PropertySheet answers: 1 when OK or Finish ended it or an Apply succeeded, else 0.
  INT_PTR Result() const { return (endedBy_ == IDOK || applied_) ? 1 : 0; }
  // After a loop answered the end: the sheet runs on with its page.
  void Resume() { ended_ = false; }

  // Shows the sheet and focuses its page.
  void Show();

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  void PostNcDestroy() override;

 private:
  PropertySheetWindow(const PROPSHEETHEADER& header, std::vector<HPROPSHEETPAGE> pages);
  ~PropertySheetWindow() override;

  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  // Ends a stretch of work begun with ++busy_; deletes the sheet when its window went meanwhile.
  void Idle();
  bool Wizard() const { return (flags_ & PSH_WIZARD) != 0; }
  HWND PageWindow(int index) const;
  int IndexOfWindow(HWND page) const;
  int IndexOfHandle(HPROPSHEETPAGE page) const;
  int IndexOfId(LRESULT id) const;
  LRESULT Notify(int index, UINT code, LPARAM lParam = 0);

  // Building (property_sheet_window.cpp).
  void MakeParts();
  // Places everything for the pages' largest size and the buttons' texts.
  void Lay();
  void Paint(QPainter& painter);
  void SetCaption(const char* caption, bool propertiesOf);
  void AddTab(int index);
  void DestroyPages();

  // The PSN_ protocol (property_sheet_navigation.cpp).
  // Makes the page's window; false when its callback refused it (it has then left the sheet).
  bool MakePageWindow(int index);
  // Takes the page out of the sheet and destroys its handle (and window).
  void DropPage(int index);
  // Makes `index` current: the current page may refuse to be left, the new one may skip itself
  // (to the next in `direction`) or name another. False when nothing changed.
  bool SetCurrent(int index, int direction);
  bool LeaveCurrent();
  void ShowCurrent(int previous);
  bool Apply(bool closing);
  void Cancel(bool byCloseBox);
  void Back();
  void Next();
  void Finish();
  void Help();
  void Ok();
  void Press(int id);
  void End(INT_PTR by);
  void ButtonPressed(int button);
  void PageChanged(HWND page, bool changed);
  bool InsertPage(int index, HPROPSHEETPAGE page);
  bool RemovePage(int index);
  LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);
  // The PSM_ and DM_ messages; false for other messages.
  bool SheetMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  DWORD flags_;
  HWND owner_;
  std::string caption_;
  PFNPROPSHEETCALLBACK callback_;
  HBITMAP header_;
  HICON icon_ = nullptr;
  bool ownIcon_ = false;
  UINT startPage_;
  std::string startTitle_;
  std::vector<HPROPSHEETPAGE> pages_;
  int current_ = -1;
  std::set<HWND> changed_;
  bool applied_ = false;
  bool ended_ = false;
  INT_PTR endedBy_ = 0;
  bool tabGuard_ = false;
  int busy_ = 0;
  bool deleteWhenIdle_ = false;
  QTabBar* tabs_ = nullptr;
  SheetButtons buttons_;
  SheetLayout layout_;
};
