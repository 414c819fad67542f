// PropertyPage: the code of a property sheet's page (property_sheet.h), a child dialog made from
// its template when the sheet first shows it. The sheet's notifications reach the virtual
// functions below; the page's controls, data exchange and the rest are those of any Dialog.
//
//   class NamePage : public PropertyPage {
//    public:
//     NamePage() : PropertyPage(&kNamePage) {}
//     std::string name;
//    protected:
//     void DoDataExchange(DataExchange& dx) override { dx.Text(221, name); }
//     BOOL OnCmdMsg(UINT id, int code) override {
//       if (id == 221 && code == EN_CHANGE) SetModified();
//       return PropertyPage::OnCmdMsg(id, code);
//     }
//     BOOL OnApply() override { Store(name); return TRUE; }
//   };
#pragma once

#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/property_sheet.h"

class PropertyPage : public Dialog {
 public:
  // The template must outlive the page. title: the tab's text (NULL: the template's caption); id:
  // the page's id for wizard navigation.
  explicit PropertyPage(const DialogTemplate* tmpl, const char* title = nullptr, UINT id = 0);
  ~PropertyPage() override;

  // The record the page's handles are made from: PSP_DLGINDIRECT with the template, pPage this
  // page. Callers may add flags and their fields (a callback, an icon, header texts).
  PROPSHEETPAGE& Record() { return record_; }
  // A new handle for this page (CreatePropertySheetPage of Record()).
  HPROPSHEETPAGE CreatePage();

  // The sheet the page's window lives in; NULL without a window.
  HWND Sheet() const;
  // Tells the sheet the page holds changes to apply (PSM_CHANGED) or none (PSM_UNCHANGED).
  void SetModified(BOOL changed = TRUE);
  // PSM_CANCELTOCLOSE to the sheet.
  void CancelToClose();
  // PSM_QUERYSIBLINGS to the sheet: the first non-zero answer of the sheet's pages.
  LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

  // The size the page wants in the sheet, in pixels: its template's.
  virtual SIZE PageSize() const;

 protected:
  // PSN_SETACTIVE. TRUE shows the page, FALSE skips it. The base moves the members into the
  // controls again on every activation but the first.
  virtual BOOL OnSetActive();
  // PSN_KILLACTIVE. FALSE keeps the page current. The base: UpdateData(TRUE).
  virtual BOOL OnKillActive();
  // PSN_APPLY (closing: OK pressed). FALSE refuses: the sheet shows this page and neither
  // applies further nor closes. The base: TRUE.
  virtual BOOL OnApply(BOOL closing);
  // PSN_RESET (byCloseBox: the close box, not Cancel). The base does nothing.
  virtual void OnReset(BOOL byCloseBox);
  // PSN_QUERYCANCEL. FALSE keeps the sheet open. The base: TRUE.
  virtual BOOL OnQueryCancel();
  // PSN_WIZBACK and PSN_WIZNEXT: 0 goes to the page before or after, -1 stays, a page id goes to
  // that page. The base: 0.
  virtual LRESULT OnWizardBack();
  virtual LRESULT OnWizardNext();
  // PSN_WIZFINISH. FALSE keeps the wizard open. The base: TRUE.
  virtual BOOL OnWizardFinish();
  // PSN_HELP. The base does nothing.
  virtual void OnHelp();
  // PSM_QUERYSIBLINGS from a sibling: non-zero ends the query with that answer. The base: 0.
  virtual LRESULT OnQuerySiblings(WPARAM wParam, LPARAM lParam);

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::string title_;
  PROPSHEETPAGE record_;
  bool activated_ = false;
};
