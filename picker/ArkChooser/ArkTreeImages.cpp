/*
 * Builds the tree's two image lists and writes image indexes into nodes. The normal list starts
 * with the bitmap strip that KindImages indexes into, and Choose appends items' own icons behind
 * it, so indexes already handed out stay valid as the list grows.
 */
#include "picker/ArkChooser/ArkTreeImages.h"

#include "picker/ArkChooser/PickerIds.h"
#include "picker/ArkChooser/PickerPictures.h"

namespace {

HIMAGELIST ListOf(UINT bitmapId, int grow) {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR24, 0, grow);
  if (HBITMAP strip = LoadBitmap(PickerModule(), bitmapId)) {
    ImageList_AddMasked(list, strip, kMaskColour);
    DeleteObject(strip);
  }
  return list;
}

}  // namespace

ArkTreeImages::ArkTreeImages(std::unique_ptr<IconCache> icons)
    : icons_(std::move(icons)),
      normal_(ListOf(IDB_TREE_IMAGES, 30)),
      state_(ListOf(IDB_STATE_IMAGES, 10)) {}

ArkTreeImages::~ArkTreeImages() {
  ImageList_Destroy(normal_);
  ImageList_Destroy(state_);
}

// Object types in the range map by offset: kTypeWebClipping + 2 gives kImageFirstObject + 2. Types
// outside it get the plain image.
std::pair<int, int> ArkTreeImages::KindImages(const ItemInfo& info, bool rootPosition) {
  if (rootPosition) return {kImagePlain, kImagePlain};
  if (info.kind == kKindCategory) return {kImageCategory, kImageCategoryOpen};
  if (info.kind == kKindObject) {
    const int image = info.type >= kTypeWebClipping && info.type <= kTypeXmlFile
                          ? kImageFirstObject + static_cast<int>(info.type - kTypeWebClipping)
                          : kImagePlain;
    return {image, image};
  }
  return {6, 6};
}

// A negative info.image means no own icon has been found yet. Only successes are remembered, so a
// failed lookup falls back to the kind's image and is tried again on the next call.
void ArkTreeImages::Choose(ArkNode& node) {
  ItemInfo& info = node.info;
  if (info.iconId != GUID_NULL && info.image < 0) {
    auto known = iconImages_.find(info.iconId);
    if (known != iconImages_.end()) {
      info.image = known->second;
    } else {
      if (!icons_) icons_ = std::make_unique<IconCache>();
      std::shared_ptr<IconHolder> holder = icons_->Lookup(info.iconId);
      if (holder && holder->Icon()) {
        // Index -1 appends. The list keeps its own copy, so the holder may be released afterwards.
        const int added = ImageList_ReplaceIcon(normal_, -1, holder->Icon());
        if (added >= 0) {
          iconImages_[info.iconId] = added;
          info.image = added;
        }
      }
    }
  }
  if (info.iconId != GUID_NULL && info.image >= 0) {
    node.normalImage = node.selectedImage = info.image;
    return;
  }
  // Key 0 counts as the root position, so notices get the plain image too.
  const auto [normal, selected] = KindImages(info, node.key == 0);
  node.normalImage = normal;
  node.selectedImage = selected;
}
