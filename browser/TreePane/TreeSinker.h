// TreeSinker: the tree pane's sink of the picker's actions. A selection change navigates the pane
// to the first selected item; items (not categories) dropped on the top of the user's tree are
// answered PEL_S_DROPANSWERED, so that the picker makes a new category for them; everything else
// is left to the picker (PEL_S_NOTHANDLED). Holds a plain pointer to its pane (no reference),
// cleared when the pane goes.
#pragma once

#include "client/ActionManager/ActionSinker.h"

class TreeFace;

class TreeSinker final : public ActionSinker {
 public:
  explicit TreeSinker(TreeFace* pane) : pane_(pane) {}
  void Detach() { pane_ = nullptr; }

  // The first GUID of a selection (an identifier bag or a GUID list); GUID_NULL when it holds
  // none.
  static GUID FirstSelected(IUnknown* selection);

  HRESULT Notify(IUnknown* selection, GUID action, IUnknown* data) override;
  // A drop on the top of the tree of anything but categories: the copy effect (Drop), or the
  // effects that the data's formats and the source allow (GetDropEffect, DataFormats), answered
  // PEL_S_DROPANSWERED. Anything else: PEL_S_NOTHANDLED.
  HRESULT Drop(IUnknown* targets, IUnknown* data, DWORD effect, DWORD* effectOut) override;
  HRESULT GetDropEffect(IUnknown* targets, IUnknown* data, DWORD* allowed, DWORD* effect) override;

 private:
  static bool ItemsOnTheTreeTop(IUnknown* targets, IUnknown* data);

  TreeFace* pane_;
};
