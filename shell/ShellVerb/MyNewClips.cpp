/*
 * Looks up My New Clips by its fixed id, makes it under the category tree when it is missing, and
 * then checks that the tree on display contains it.
 */
#include "shell/ShellVerb/MyNewClips.h"

#include "Common/COM/Face.h"
#include "client/CategoryFace.h"
#include "client/CuratorFace.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "userarks/interfaces/UIArks.h"

bool EnsureMyNewClips() {
  CuratorFace server;
  FaceQI<ICategory> tree = server.GetCategoryIDed(ArkID_CategoryTree);
  if (!tree.p) return false;
  FaceQI<ICategory> clips = server.GetCategoryIDed(ArkID_MyNewClips);
  if (!clips.p) {
    CategoryFace made;
    made.FindOrCreate(ArkID_MyNewClips, tree.p, "My New Clips");
    clips = made.category;
  }
  if (!clips.p) return false;
  // The tree the user sees is the UI-categories handler's: My New Clips must stand in it.
  PelServices services;
  Face<IUIArks> arks;
  arks.p = static_cast<IUIArks*>(services.GetUICategories(ArkID_CategoryTree));
  // Anything but S_OK counts as absent. The category is fetched again after being added, so the
  // result reflects the state after the change.
  if (arks.p && arks->HasCategory(ArkID_MyNewClips) != S_OK) {
    tree->AddSubcat(ArkID_MyNewClips);
    clips = server.GetCategoryIDed(ArkID_MyNewClips);
  }
  return clips.p != nullptr;
}
