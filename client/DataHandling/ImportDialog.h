// ImportDialog: the modeless progress window of an import ("Object Import"). It shows the item
// under way and a count, pumps the thread's messages between items so that the application stays
// responsive, lets the user pause, continue and abort, and shows an HTML page for every entry the
// server refused, waiting until the user continues or aborts (unless told not to pause again).
// Abort reaches the import at its next PumpMessages, as StopImportingException.
//
// Everything runs on the user-interface thread that runs the import. SetTotal, Step and
// PumpMessages do nothing while the dialog has no window. When the window goes while an import
// still uses the dialog (its owner was closed), the next Step ends the import as Abort does.
#pragma once

#include <memory>
#include <string>

#include "client/DataHandling/DataEntry.h"
#include "curator/interfaces/Category.h"
#include "platform/ui/dialog.h"
#include "platform/ui/images.h"
#include "platform/ui/window_types.h"

// Thrown by the pump when the dialog's owner was destroyed while the pump ran: nothing of the
// import may be touched any more, and only the outermost call of the import catches it.
struct ImportAbandoned {};

class ImportDialog : public Dialog {
 public:
  // Control ids of the template "Object Import".
  static constexpr int kProgressId = 1201;
  static constexpr int kPauseId = 1203;
  static constexpr int kHtmlId = 1204;
  static constexpr int kItemId = 1205;
  static constexpr int kContinueId = 1206;
  static constexpr int kAbortId = 1207;
  static constexpr int kCountId = 1208;
  static constexpr int kIconId = 1209;
  static constexpr int kNoPauseId = 1217;

  ImportDialog();
  ~ImportDialog() override;

  // Makes the window (modeless, kept above parent when one is given) and loads the two icons.
  // False, after a report, when it cannot be made or exists already.
  bool Create(HWND parent);
  // Destroys the window when it exists.
  void Close();
  bool HasWindow() const { return Handle() != nullptr; }

  // The number of items, and the bar's range 0..range; the count text "0 of <n>".
  void SetTotal(LONG n, LONG range);
  // The current item's text and the count text "<i> of <total>"; with advance the bar steps once.
  // Then PumpMessages. Throws StopImportingException when the user aborted or the window went
  // while the import ran.
  void Step(const std::string& item, LONG i, bool advance) { Advance(item, i, advance ? 1 : 0); }
  // Step for a run of items made together: the bar moves on by `steps`.
  void Advance(const std::string& item, LONG i, LONG steps);
  // Dispatches the messages that wait, then runs the application's idle processing. A quit is
  // posted again, with its exit code, and ends the pumping. Throws StopImportingException (the
  // abort flag cleared) when the user aborted.
  void PumpMessages();

  // Shows the page of a refused entry (error icon, FormatError's page) and, unless the user asked
  // not to pause, waits in ShowPaused. Nothing without a window.
  void ShowError(ICategory* category, const DataEntry& entry, HRESULT result);
  // The page for a refused entry: the category's and the entry's names (escaped) in the text the
  // result chooses (the server's cycle error, E_UNEXPECTED, any other).
  static std::string FormatError(ICategory* category, const DataEntry& entry, HRESULT result);
  // Shows the no-pause box and "Continue", and waits until "Continue" or "&Abort".
  void ShowPaused();
  // Replaces the HTML shown (the HTML control's content, or its plain text without the control).
  void ShowHtml(const std::string& html);

  bool AbortRequested() const { return abort_; }
  bool NoPause() const { return noPause_; }
  bool Paused() const { return paused_; }
  LONG Total() const { return total_; }
  const std::string& ItemText() const { return item_; }
  const std::string& CountText() const { return count_; }
  // True while this object lives; a pump holds a copy to tell whether it may go on.
  std::shared_ptr<const bool> LifeToken() const { return alive_; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT id, int code) override;
  // Return does nothing; Escape and the close box ask for Abort (the window stays).
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(DataExchange& dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Enable(int id, bool enable);
  void EnableButtons(bool continueButton, bool pauseButton, bool abortButton);
  // The nested loop of a pause, until "Continue" or "&Abort" ends it (or the window goes).
  void WaitWhilePaused();
  void Repaint();

  LONG total_ = 100;
  HICON errorIcon_ = nullptr;
  HICON secondIcon_ = nullptr;
  bool abort_ = false;
  bool noPause_ = false;
  bool paused_ = false;
  bool closing_ = false;  // Close is destroying the window
  bool lost_ = false;     // the window went while the dialog was in use
  std::string item_;
  std::string count_;
  std::shared_ptr<bool> alive_;
};
