// The search control's class ids, the search tool's categories and resources in the database,
// and the ids of its dialogs.
#pragma once

#include "client/StockIds.h"  // ArkID_SavedSearches
#include "platform/base/guid.h"

// The search control, its property page and the action handler of the search tool.
inline constexpr CLSID CLSID_Scout = MakeGuid("{13BEBBC5-7ED7-4059-B371-428B79C532FA}");
inline constexpr CLSID CLSID_ScoutPropPage = MakeGuid("{6A8BEF60-509F-42E7-90D2-CBA3DDBD9209}");
inline constexpr CLSID CLSID_ScoutActionHandler =
    MakeGuid("{B0B6D3A6-EEC4-488D-9B10-52C4935857A6}");

// "SearchTools" under the root, "Alpha Search Tool" under it (the action handler's category),
// "Saved Searches" under "The Category tree"; the owner of their suggested rights.
inline constexpr GUID ArkID_SearchTools = MakeGuid("{A771D3A0-AD9A-11D3-88F0-00C0F01CA6A0}");
inline constexpr GUID ArkID_AlphaSearchTool = MakeGuid("{6A6AB960-72A0-11D4-9EF4-00C0F01C8614}");
inline constexpr GUID OwnerID_SearchTools = MakeGuid("{1C0BCB20-CA01-11D4-B3AF-0020781C2204}");
// The search tool's icon in the global resource table.
inline constexpr GUID ResID_SearchIcon = MakeGuid("{E6E18BB3-C556-4F8E-8C06-1C36D0173995}");

// The phases of population the library takes part in.
inline constexpr long kScoutRegisterPhases = 0x100;

namespace scout {

// The search dialog (a child dialog filling the control) and its controls.
inline constexpr int kSearchDialog = 201;
inline constexpr int kContentCheck = 201;
inline constexpr int kNamesCheck = 202;
inline constexpr int kSearchText = 203;
inline constexpr int kCategoryNamesCheck = 205;
inline constexpr int kStartButton = 206;
inline constexpr int kProgress = 207;
inline constexpr int kSaveButton = 209;
inline constexpr int kSaveName = 210;
// The timer that polls the engine's done flag, every 100 ms.
inline constexpr unsigned kDoneTimer = 1200;
inline constexpr unsigned kDonePollMs = 100;
// The result view's top edge in the dialog, in pixels.
inline constexpr int kResultTop = 110;

// The property page's template.
inline constexpr int kPropPage = 200;

}  // namespace scout
