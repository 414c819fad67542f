// Dialogs built from templates (dialog_template.h): shown modally (DoModal runs the modal loop, so
// the thread keeps serving calls into its apartment), modelessly, or as a child window that fills
// a part of another window (a control's face), with the controls of the template addressed by
// id, data exchange between controls and members, and the keyboard of dialogs (Return presses the
// default button, Escape cancels, Tab moves between tab stops).
//
//   class NameDialog : public Dialog {
//    public:
//     NameDialog() : Dialog(&kNewCategory) {}
//     std::string name;
//    protected:
//     void DoDataExchange(DataExchange& dx) override { dx.Text(221, name); }
//   };
//   NameDialog dialog;
//   dialog.name = "Category";
//   if (dialog.DoModal(owner) == IDOK) use(dialog.name);
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/messagebox.h"  // IDOK, IDCANCEL and the other answers
#include "platform/ui/dialog_controls.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/window.h"

class ControlHost;

// Moves values between a dialog's controls and the code's variables, in the direction UpdateData
// asks for.
class DataExchange {
 public:
  DataExchange(HWND dialog, bool saving) : dialog_(dialog), saving_(saving) {}
  // True when reading the controls into the variables.
  bool Saving() const { return saving_; }
  HWND Dialog() const { return dialog_; }

  // The window text of control id (edit, static, combo box).
  void Text(int id, std::string& value);
  // A number in an edit; reading a text that is no number leaves value unchanged and fails the
  // exchange.
  void Number(int id, LONG& value);
  // A check box or radio button: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  void Check(int id, int& value);
  // The selected index of a list box or combo box (-1: none).
  void Index(int id, int& value);

  bool Failed() const { return failed_; }

 private:
  HWND dialog_;
  bool saving_;
  bool failed_ = false;
};

class Dialog : public Window {
 public:
  // The template must outlive the dialog.
  explicit Dialog(const DialogTemplate* tmpl);
  ~Dialog() override;

  // Shows the dialog modally above owner (centred on it, or on the screen without one) and runs
  // the modal loop until EndDialog; returns EndDialog's result, -1 when the dialog could not be
  // made. A WM_QUIT arriving meanwhile ends the dialog with IDCANCEL and is kept for the loop
  // outside.
  INT_PTR DoModal(HWND owner);
  // Makes the dialog without a loop of its own; it stays until destroyed.
  BOOL CreateModeless(HWND owner);
  // Makes the dialog as a child window of parent at rect (the parent's client coordinates), with
  // control id `id`, visible unless `visible` is false: no caption or frame, its controls and
  // WM_INITDIALOG as for the others. It stays until destroyed. The dialog keyboard uses only the
  // buttons the template holds: Return without a default button and Escape without a Cancel
  // button go their normal way. FALSE when it exists already or could not be made.
  BOOL CreateChild(HWND parent, const RECT& rect, UINT id, bool visible = true);
  bool IsChild() const { return child_; }
  // Ends a modal dialog with `result` (its window goes when DoModal returns), or destroys a
  // modeless one.
  void EndDialog(INT_PTR result);
  bool Ended() const { return ended_; }

  // Moves data: into the controls (FALSE) or out of them (TRUE) through DoDataExchange. FALSE
  // when an exchange failed.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  HWND GetDlgItem(int id) const;
  // The host of an embedded control of the template; NULL for other ids or when it could not be
  // created.
  ControlHost* EmbeddedControl(int id) const;
  // The id of the default button: the template's DefPushButton, else IDOK.
  int DefaultButtonId() const { return controls_.DefaultId(); }
  const DialogTemplate& Template() const { return *template_; }

  // The dialog keyboard (what a host asks as IsDialogMessage): Return and Escape for windows
  // inside the dialog, unless the focused control wants them (WM_GETDLGCODE).
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // After the controls exist: UpdateData(FALSE). TRUE lets the dialog focus its first tab stop.
  virtual BOOL OnInitDialog();
  // IDOK: UpdateData(TRUE), then EndDialog(IDOK) when it succeeded.
  virtual void OnOK();
  // IDCANCEL and the window's close box: EndDialog(IDCANCEL).
  virtual void OnCancel();
  virtual void DoDataExchange(DataExchange& dx);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  BOOL Make(HWND owner);
  // WM_INITDIALOG, and the control it leaves the focus to.
  void Initialise();
  // Shows the dialog and focuses the control OnInitDialog left the focus to.
  void Show();

  const DialogTemplate* template_;
  DialogControls controls_;
  HWND firstFocus_ = nullptr;
  bool child_ = false;
  bool modal_ = false;
  bool ended_ = false;
  INT_PTR result_ = 0;
};

// Helpers on a dialog's handle.
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
std::string GetDlgItemText(HWND dialog, int id);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks the other radio buttons with ids first..last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

// Dialog units of a template into pixels of the dialog font at `pointSize`.
RECT MapDialogUnits(const RECT& units, int pointSize);
