/*
 * Sets up the server's type categories from a fixed table that gives each one a name, an ID and
 * the handler classes to install on it. InstallTypeCategories gets the curator and its root
 * category, then walks the table in order, finding or creating each category before adding its
 * handlers. Categories are looked up by ID first, so a repeated run reuses those that exist.
 * Nothing is rolled back when a run stops early.
 */
#include "store/CoreKinds/TypeCategories.h"

#include "Common/COM/Face.h"
#include "Common/InterfaceExcep.h"
#include "Common/ReportMacros.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/com.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/StringToGuidMap.h"

namespace {

constexpr CLSID kName[] = {CLSID_Name};
constexpr CLSID kIndex[] = {CLSID_StringToGuidMap};
constexpr CLSID kString[] = {CLSID_StringHandler};
constexpr CLSID kGuid[] = {CLSID_GuidHandler};
constexpr CLSID kNumeric[] = {CLSID_NumericHandler};
constexpr CLSID kFilename[] = {CLSID_FileName};
constexpr CLSID kURIs[] = {CLSID_URIProperty, CLSID_StringToGuidMap};
constexpr CLSID kAccessRights[] = {CLSID_AccessRights};
constexpr CLSID kResourceMap[] = {CLSID_ResourceMap, CLSID_ResourceLocator, CLSID_StringToGuidMap};

// Rows may share a handler array, as the index categories do with kIndex. ArkID_ResourceMap must
// keep a handler that answers IResourceMap, since ResourceLocator::GetLocationFor asks this
// category for it.
constexpr TypeCategory kTypeCategories[] = {
    {"Name", ArkID_Name, kName},
    {"Named Objects", ArkID_NamedObjects, kIndex},
    {"String", ArkID_String, kString},
    {"Guid", ArkID_Guid, kGuid},
    {"Numeric Handler", ArkID_NumericHandler, kNumeric},
    {"Filename", ArkID_Filename, kFilename},
    {"UNCToObjMap", ArkID_UNCToObjMap, kIndex},
    {"WebClippingTable", ArkID_ClippingTable, kIndex},
    {"URIs", ArkID_URIs, kURIs},
    {"URIToObjMap", ArkID_URIToObjMap, kIndex},
    {"AccessRights", ArkID_AccessRights, kAccessRights},
    {"ResourceMap", ArkID_ResourceMap, kResourceMap},
};

// The type category, found or made under the root, with its fixed name.
Face<ICategory> TypeCategoryOf(ICurator* curator, ICategory* root, const TypeCategory& type) {
  Face<ICategory> category;
  if (FAILED(curator->GetCategoryIDed(type.id, &category.p))) category.p = nullptr;
  if (category.IsEmpty() && FAILED(root->CreateSubcatIDed(type.id, &category.p)))
    category.p = nullptr;
  // Reached when the category was neither found nor created; the exception ends the whole
  // installation, not just this row.
  if (category.IsEmpty()) throw InterfaceExcep(E_UNEXPECTED, nullptr, IID_OF(ICategory));
  // Set on existing categories too, so a changed name returns to the one in the table.
  category->SetName(type.name);
  return category;
}

}  // namespace

// The table has static storage, so the span stays valid after the call.
std::span<const TypeCategory> TypeCategories() { return kTypeCategories; }

LONG InstallTypeCategories() {
  try {
    Face<ICurator> curator;
    HRESULT hr = CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_ALL, IID_OF(ICurator),
                                  reinterpret_cast<void**>(&curator.p));
    if (FAILED(hr)) {
      curator.p = nullptr;
      REPORT_HRESULT(hr);
      // Caught below in this same function, so the caller receives E_UNEXPECTED and not this
      // status.
      throw InterfaceExcep(PEL_E_EMPTYINTERFACE, nullptr, IID_OF(ICurator));
    }
    Face<ICategory> root;
    if (FAILED(curator->GetRootCategory(&root.p)) || !root.p) {
      root.p = nullptr;
      return 1;
    }
    for (const TypeCategory& type : kTypeCategories) {
      Face<ICategory> category = TypeCategoryOf(curator, root, type);
      for (const CLSID& handler : type.handlers) {
        hr = category->AddHandler(handler);
        // One handler that cannot be added does not stop the rest, and the function still returns
        // 0; such a failure shows only in the report.
        if (FAILED(hr)) REPORT_HRESULT(hr);
      }
    }
    return 0;
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught creating categories and installing handlers for "
        "types in the database.");
    return static_cast<LONG>(E_UNEXPECTED);
  }
}
