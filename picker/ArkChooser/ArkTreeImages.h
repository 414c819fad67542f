// ArkTreeImages: the picker tree's image lists and the choice of an item's image. The normal list
// holds the eight images of the kinds of item, then the items' own icons, each added once (the
// icon map); the state list holds the check-box images. Own icons come from the icon cache over
// the global resource table.
#pragma once

#include <map>
#include <memory>

#include "client/IconCache.h"
#include "picker/ArkChooser/ArkNode.h"
#include "platform/ui/images.h"

class ArkTreeImages {
 public:
  // icons: where own icons come from; the global resource table's when none is given (made on
  // first use).
  explicit ArkTreeImages(std::unique_ptr<IconCache> icons = nullptr);
  ~ArkTreeImages();
  ArkTreeImages(const ArkTreeImages&) = delete;
  ArkTreeImages& operator=(const ArkTreeImages&) = delete;

  // Sets the node's normal and selected image: its own icon when its record names one that has
  // an icon (looked up once per icon id; the record keeps the index), else the image of its kind
  // and type.
  void Choose(ArkNode& node);
  // The image of a kind and type alone: {normal, selected}.
  static std::pair<int, int> KindImages(const ItemInfo& info, bool rootPosition);

  HIMAGELIST Normal() const { return normal_; }
  HIMAGELIST State() const { return state_; }

 private:
  std::unique_ptr<IconCache> icons_;
  HIMAGELIST normal_ = nullptr;
  HIMAGELIST state_ = nullptr;
  std::map<GUID, int, GuidLess> iconImages_;  // own icon id -> image index
};
