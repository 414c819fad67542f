// GeneralProps: the "Category Binding" page of a ".category" file's property sheet. Two radio
// buttons choose where a launch shows the primary category (the browser program or the web
// browser); an embedded category picker shows the whole tree with a check box per category, and
// the checked categories are the file's bindings. Apply writes the file. The page holds its
// profile, so it outlives the shell object that made it; it deletes itself when the sheet lets
// its handle go. Its one report names the source GeneralProps.
#pragma once

#include "Common/COM/FacePtr.h"
#include "client/ArkProfile.h"
#include "picker/interfaces/ArkChooser.h"
#include "platform/ui/control_host.h"
#include "platform/ui/property_page.h"

class BindingSink;

class GeneralProps final : public PropertyPage {
 public:
  static constexpr int kBrowserProgramId = 4002;
  static constexpr int kWebBrowserId = 4003;
  static constexpr int kBindingsLabelId = 4009;
  static constexpr UINT kPickerId = 10;

  // The page for the profile (a new empty one when NULL).
  explicit GeneralProps(ArkProfile* profile);
  ~GeneralProps() override;

  // Adds the page for the profile through the shell's callback: S_OK, E_FAIL when the sheet
  // refused it (the page is gone again).
  static HRESULT AddTo(ArkProfile* profile, LPFNADDPROPSHEETPAGE addPage, LPARAM lParam);

  // Tells the sheet that the page holds changes (Apply enabled).
  void OnChanged();

  // 0 the browser program, 1 the web browser; -1 before the first load.
  LONG target = -1;
  bool confirmDrop = false;
  bool launchAfterDrop = false;

  ArkProfile& Profile() { return *profile_; }
  IArkChooser* Picker() const { return chooser_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL OnApply(BOOL closing) override;
  // Return and Escape do not end the sheet from this page (a name being edited in the picker
  // keeps them).
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static UINT PageCallback(HWND window, UINT message, PROPSHEETPAGE* page);
  void LoadFromProfile();
  void StoreToProfile();
  void ReleasePicker();

  FacePtr<ArkProfile> profile_;
  ControlHost picker_;
  IArkChooser* chooser_ = nullptr;
  BindingSink* sink_ = nullptr;
};
