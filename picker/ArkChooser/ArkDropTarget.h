// ArkDropTarget: the picker tree as a drop target. Over a category it answers the effect a drop
// would have (the hosts may decide through IActionConfirm, else the data's formats, the keys held
// and the category's rights); a drop lets the hosts take it (IActionNotify) or imports the data
// into the category: categories and objects of this database are linked there, files, web pages,
// links and text become new objects. Hovering over an item's expand button for a second expands
// or collapses it. Part of the tree; calls arrive on the tree's thread.
#pragma once

#include <vector>

#include "Common/COM/Face.h"
#include "picker/ArkChooser/ArkTreeCore.h"
#include "platform/com/module/com_object.h"

class ArkDropTarget final : public ComObject<IDropTarget> {
 public:
  // A new drop target with one reference.
  static ArkDropTarget* Make(ArkTreeCore* tree);
  // The tree goes: later calls answer no effect and do nothing.
  void Disconnect();

  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

  // The hover timer came due: the hovered item is expanded or collapsed.
  void OnHoverTimer();

 private:
  explicit ArkDropTarget(ArkTreeCore* tree) : tree_(tree) {}
  ~ArkDropTarget() override = default;

  // The item at the point when the point is on it (its check box, image or label), else NULL
  // (the root position); *hit receives the whole hit.
  ArkNode* TargetAt(POINTL point, TreeHit* hit);
  // The effect over a target (NULL: the root position).
  DWORD AnswerOver(ArkNode* target, DWORD keyState);
  void ArmHover(const TreeHit& hit);
  void EndHover();
  void Clear();

  ArkTreeCore* tree_;
  Face<IDataObject> data_;
  DWORD allowed_ = DROPEFFECT_NONE;
  DWORD default_ = DROPEFFECT_NONE;
  DWORD answer_ = DROPEFFECT_NONE;
  ArkTreeCore::DropOffer offer_;
  std::vector<GUID> draggedCategories_;
  std::vector<GUID> draggedObjects_;
  ItemKey hover_ = 0;
};
