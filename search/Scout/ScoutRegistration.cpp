/*
 * Populates the database with the search tool's categories, action handler, rights and icon
 * mapping. RegisterSearchTool works from parent to child under GuardedCall, and asks ListsHandler
 * before adding the handler so that a repeated population does not add it twice.
 */
#include "search/Scout/ScoutRegistration.h"

#include "Common/COM/Interface.h"
#include "Common/GuardedCall.h"
#include "Common/ReportMacros.h"
#include "client/AccessRights.h"
#include "client/PelServices.h"
#include "client/ResourceProperty.h"
#include "client/StockIds.h"
#include "search/Scout/ResultCategory.h"
#include "search/Scout/ScoutIds.h"
#include "store/interfaces/CoreKinds.h"

namespace {

// Whether the category lists the handler class already.
bool ListsHandler(ICategory* category, const CLSID& handler) {
  Face<IObjectEnum> handlers;
  // A handler list that cannot be read counts as not listing the class, so the caller goes on to
  // add it.
  if (FAILED(category->ListHandlers(&handlers.p)) || !handlers.p) return false;
  for (const GUID& listed : ListIds(handlers.p))
    if (listed == handler) return true;
  return false;
}

}  // namespace

std::string SearchIconLocation(const std::string& libraryPath) {
  // For example, "/opt/lib/scout.so" gives "/opt/lib/../share/tamsel/Icons/search.xpm,0"; a path
  // without a slash starts from "." instead.
  const size_t slash = libraryPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : libraryPath.substr(0, slash);
  return folder + "/../share/tamsel/Icons/search.xpm,0";
}

HRESULT RegisterSearchTool(const std::string& iconLocation) {
  return GuardedCall("An undescribed exception was caught registering the Searcher OCX.", [&] {
    const SuggestedRights rights{OwnerID_SearchTools, 0};
    PelServices services;
    // The parent comes first because the next call names it as the place for the tool's category.
    services.CreateCategory(ArkID_SearchTools, ArkID_Root, "SearchTools");
    Interface<ICategory> tool =
        services.CreateCategory(ArkID_AlphaSearchTool, ArkID_SearchTools, "Alpha Search Tool");
    // Added once: a second population finds it listed.
    if (!ListsHandler(tool.operator->(), CLSID_ScoutActionHandler)) {
      // A failure is reported without leaving the lambda, so the rights and the stock categories
      // below are still dealt with.
      const HRESULT hr = tool->AddHandler(CLSID_ScoutActionHandler);
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
    AccessRights::SetRightsOf(ArkID_AlphaSearchTool, rights);
    if (StockCategories::Create()) {
      services.CreateCategory(ArkID_SavedSearches, ArkID_CategoryTree, "Saved Searches");
      AccessRights::SetRightsOf(ArkID_SavedSearches, rights);
      ResourceProperty icons(ArkID_ResourceMap);
      const HRESULT hr = icons.MapResourceLocation(ResID_SearchIcon, iconLocation);
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
    return S_OK;
  });
}
