// ProgressDlg: the base of the administration's wizards. A wizard is a one-page wizard sheet
// (platform/ui/property_sheet.h): the page is the wizard's dialog less its two buttons, Finish
// (IDOK) bears the wizard's start text ("&Create Database", ...), Cancel (IDCANCEL) turns into
// "Close" once the work is done (ShowFinished), Back and Next are hidden, and a white band as
// tall as the banner (301 by 64 pixels) spans the top with the banner at its left. The sheet is
// modeless; the steward method runs its modal loop, does the work between two loops, and
// destroys it at the end:
//
//   BackupDlg dialog;
//   dialog.CreateModeless();              // OnCreated: the in-use check, the step texts bound
//   dialog.SetOutputState(1);
//   if (dialog.RunModalLoop() != IDOK) ...;  // Cancel
//   BackUpDatabase(parent, name, dialog);  // the work moves the states and the progress bar
//   dialog.RunModalLoop();                 // until Close
//
// The page shows the work as a ProgressView: the bar of the current state over the list's count,
// each item in the wizard's item text, and the thread's waiting messages handled between items,
// so the window repaints and Cancel is heard where the wizard allows it.
#pragma once

#include <string>

#include "admin/shared/ListProcessing.h"
#include "htmlkit/interfaces/MarkupKnob.h"
#include "platform/base/exception.h"
#include "platform/ui/images.h"
#include "platform/ui/property_page.h"

// The wizard's window could not be made.
class DialogCreateError : public CException {};

class ProgressDlg : public PropertyPage, public virtual ProgressView {
 public:
  // page: the template of the page (it must outlive the wizard); caption: the sheet's caption;
  // startText: the text of Finish; bannerName: the wizard's name in its banner.
  ProgressDlg(const DialogTemplate* page, std::string caption, std::string startText,
              std::string bannerName);
  ~ProgressDlg() override;

  // Makes the sheet and its page, OnCreated(), UpdateTexts() for the state set so far, and the
  // focus to Cancel. DialogCreateError when the sheet cannot be made; what OnCreated throws (the
  // sheet is destroyed first).
  void CreateModeless();
  // The sheet's modal loop: IDOK when Finish ended it, IDCANCEL for Cancel, Close, Escape or the
  // close box.
  INT_PTR RunModalLoop();
  // Destroys the sheet (also done at destruction).
  void DestroyWizard();
  HWND SheetWindow() const { return sheet_; }

  int OutputState() const { return outputState_; }
  // Sets the state and shows its texts (UpdateTexts).
  void SetState(int state);

  // ProgressView: the bar is ProgressBarId()'s, the item text ItemTextId()'s.
  void StartProgress(int count) override;
  void ShowItem(const FileList& list, POSITION position, const std::string& text) override;
  void StepProgress() override;

  // Handles the thread's waiting messages, then its idle work. A WM_QUIT is posted again for the
  // loop outside and ends the pumping.
  static void PumpWaitingMessages();

  // Sets a step text: "<style> p {font: 9pt bold \"Verdana\"} </style><p>%s</p>" resp. the plain
  // 9-point style, `text` in place of %s (it may hold HTML itself). A failure is reported.
  void SetBoldHtml(IMarkupKnob* knob, const std::string& text);
  void SetPlainHtml(IMarkupKnob* knob, const std::string& text);
  // Shows a path in a static text, shortened in its middle to fit; "<none>" for an empty path.
  void ShowPath(int controlId, const std::string& path);
  // Disables Finish, turns Cancel into "Close", the default button with the focus.
  void ShowFinished();
  // Enables or disables Finish and Cancel.
  void EnableStart(bool enabled);
  void EnableCancel(bool enabled);

  // The retry list (FileProblemDlg) above the wizard: true for Retry.
  bool ShowRetryList(const std::string& message, const FileList& list);
  // A message box captioned as the wizard, through the HTML message box.
  void ShowMessageBox(const std::string& text, UINT style);

  // While the work runs (Working(true)), Cancel and the close box do not end the sheet: the
  // request is remembered for CancelWasPressed().
  void Working(bool working);
  bool CancelWasPressed() const { return cancelPressed_; }

 protected:
  // Once the sheet exists: binds the step texts (BindKnob) and whatever the wizard needs; may
  // throw CancelException (the database in use).
  virtual void OnCreated() = 0;
  // Sets every step text, button state and path for OutputState().
  virtual void UpdateTexts() = 0;
  // The progress bar and the item text of the current state.
  virtual int ProgressBarId() const = 0;
  virtual int ItemTextId() const = 0;

  // The step-text control's IMarkupKnob (one reference for the caller), NULL (reported) when
  // it has none.
  IMarkupKnob* BindKnob(int controlId);

  BOOL OnQueryCancel() override;
  // Reports an OutputState the wizard has no texts for.
  void ReportInvalidState() const;

 private:
  std::string caption_;
  std::string startText_;
  std::string bannerName_;
  HBITMAP banner_ = nullptr;
  HWND sheet_ = nullptr;
  int outputState_ = 0;
  bool working_ = false;
  bool cancelPressed_ = false;
};
