// ArkTreeWnd: the picker tree's window: a window of the user-interface layer whose widget is the
// tree's view, which runs the tree's timers, takes drops for the tree, runs the tree's commands,
// hears clipboard changes and tells its parent when the tree gains (code 1924) and loses (1925)
// the keyboard focus. Made with its tree (over the server unless another is given); the tree
// takes its root when the window is made.
#pragma once

#include <memory>

#include "picker/ArkChooser/ArkTreeCore.h"
#include "platform/ui/window.h"

class ArkTreeView;

class ArkTreeWnd : public Window, public ArkTreeTimers {
 public:
  explicit ArkTreeWnd(std::unique_ptr<ArkTreeCore> core = nullptr);
  ~ArkTreeWnd() override;

  ArkTreeCore& Core() { return *core_; }
  // The view; NULL before the window is made and after it is destroyed.
  ArkTreeView* View() const;
  // The root (and whether it is shown) that the tree takes when the window is made: The Category
  // tree, not shown, unless set before.
  void SetInitialRoot(const GUID& root, bool showRoot) {
    initialRoot_ = root;
    showRoot_ = showRoot;
  }

  void Arm(UINT_PTR id, UINT ms) override;
  void Kill(UINT_PTR id) override;

 protected:
  QWidget* MakeWidget(QWidget* parent) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  void Notify(UINT code);

  std::unique_ptr<ArkTreeCore> core_;
  ArkTreeView* view_ = nullptr;
  GUID initialRoot_;
  bool showRoot_ = false;
};
