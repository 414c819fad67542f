// FormView: a scroll view (scroll_view.h) that holds the controls of a dialog template, as a
// control's face or a pane does: the controls at their template places, scrolled with the content
// (the template's size until SetScrollSizes says otherwise), data exchange between controls and
// members, and the dialog keyboard over the buttons the template holds (dialog_controls.h).
//
//   class NameForm : public FormView {
//    public:
//     NameForm() : FormView(&kNameForm) {}
//     std::string name;
//    protected:
//     void DoDataExchange(DataExchange& dx) override { dx.Text(202, name); }
//   };
//   form.CreateForm(parent, client, 10);
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/scroll_view.h"

class FormView : public ScrollView {
 public:
  // The template must outlive the form.
  explicit FormView(const DialogTemplate* tmpl);
  ~FormView() override;

  // Makes the form as a child window of parent at rect with control id `id` (style: WS_CHILD
  // added), its controls, then OnInitialUpdate. FALSE when it exists already or could not be made.
  BOOL CreateForm(HWND parent, const RECT& rect, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

  // Moves data into the controls (FALSE) or out of them (TRUE) through DoDataExchange; FALSE when
  // an exchange failed or there is no window.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  HWND GetDlgItem(int id) const;
  // The host of an embedded control of the template; NULL for other ids.
  ControlHost* EmbeddedControl(int id) const { return controls_.Embedded(id); }
  const DialogTemplate& Template() const { return controls_.Template(); }

  // The dialog keyboard (Return clicks the default button, Escape the Cancel button, when the
  // template holds them).
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // Once, after the controls exist: UpdateData(FALSE).
  virtual void OnInitialUpdate();
  virtual void DoDataExchange(DataExchange& dx);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  DialogControls controls_;
};
