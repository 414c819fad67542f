// PickerPane: the one child window of the picker control. From top to bottom it stacks the
// settings caption (option a byte 3), the flat toolbar with the most used commands (option a
// byte 2) and the category tree, which takes the rest. It keeps the option words, tells the
// control when the tree gains or loses the focus (WM_NOTIFY 1924 and 1925, passed on unchanged,
// as is a click on the caption, code 7), and brings the toolbar's buttons up to date when the
// toolbar asks (every 300 ms).
#pragma once

#include <memory>
#include <string>

#include "Common/UI/ToolbarPane.h"
#include "picker/ArkChooser/ArkTreeWnd.h"
#include "picker/ArkChooser/SettingsCaption.h"
#include "picker/interfaces/ArkChooser.h"

class PickerPane final : public Window {
 public:
  // The tree over the server unless another is given.
  explicit PickerPane(std::unique_ptr<ArkTreeWnd> tree = nullptr);
  ~PickerPane() override;

  // Makes the pane as a child of parent (clip-children and clip-siblings added), its tree window
  // and, as the options say, its caption and toolbar.
  bool CreatePane(DWORD style, const RECT& rect, HWND parent, UINT id);

  void SetOptions(DWORD a, DWORD b, BYTE c);
  ArkChooserOptions Options() const { return ArkChooserOptions{a_, b_, c_}; }
  // Read-only is kept in the caption (which repaints on a change) and in the tree.
  void SetReadOnly(bool readOnly);
  void SetSettingsText(const std::string& text);
  // A key message for the picker (its IInputObject): while a label edit is open, Return and
  // Escape go to the edit (S_OK); otherwise the tree window's pre-translation may take it (S_OK)
  // or leave it (S_FALSE).
  HRESULT TranslateAccelerator(MSG* msg);

  ArkTreeWnd& Tree() { return *tree_; }
  ArkTreeCore& Core() { return tree_->Core(); }
  SettingsCaption& Caption() { return caption_; }
  // NULL before the toolbar is first shown.
  ToolbarPane* Toolbar() const { return toolbar_.get(); }

  // Lays the children out over the rectangle.
  void Layout(RECT area);
  // The buttons' states from the selection, the marks, the rights and the clipboard.
  void UpdateButtons();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  void LayoutClient();
  void SetButton(UINT command, bool enabled);
  void ShowButton(UINT command, bool shown);

  std::unique_ptr<ArkTreeWnd> tree_;
  SettingsCaption caption_;
  std::unique_ptr<ToolbarPane> toolbar_;
  DWORD a_ = 0x00010001;
  DWORD b_ = 0x01000001;
  BYTE c_ = 0;
  UINT nextChildId_ = 10;
};
