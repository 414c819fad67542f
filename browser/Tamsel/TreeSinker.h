// TreeSinker: the tree pane's sink of the picker's actions. A selection change navigates the pane
// to the first selected item; drops and pastes are imported as by every host's sink. Holds a
// plain pointer to its pane (no reference), cleared when the pane goes.
#pragma once

#include "client/ActionManager/ActionSinker.h"

class TreeFace;

class TreeSinker final : public ActionSinker {
 public:
  explicit TreeSinker(TreeFace* pane) : pane_(pane) {}
  void Detach() { pane_ = nullptr; }

  // The first GUID of a selection (an identifier bag); GUID_NULL when it holds none.
  static GUID FirstSelected(IUnknown* selection);

  HRESULT Notify(IUnknown* selection, GUID action, IUnknown* data) override;

 private:
  TreeFace* pane_;
};
