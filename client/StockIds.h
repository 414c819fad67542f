// The well-known ids of the stock categories that every database holds, of the handlers
// installed on them, and of the properties the client library reads and writes on them. Clients
// address stock categories by these GUIDs, never by name. The root's id is ArkID_Root
// (curator/interfaces/CuratorIds.h).
#pragma once

#include "curator/interfaces/CuratorIds.h"
#include "curator/interfaces/TaskControl.h"  // ArkID_Scheduler
#include "platform/base/guid.h"

// The stock tree, with each category's display name and parent.
inline constexpr GUID ArkID_User =
    MakeGuid("{D394EFE9-30D0-43E7-BCAC-DAA1B06A08CD}");  // "User", root
inline constexpr GUID ArkID_UserProfiles =
    MakeGuid("{CBE8ADE0-79CC-11D4-BDA4-00C0F01CA6A0}");  // "User Profiles", User
inline constexpr GUID ArkID_VisibleObjects =
    MakeGuid("{C80F4D0C-3867-4DA7-BEB8-26B6F46B310C}");  // "Visible Objects", User
inline constexpr GUID ArkID_CategoryTree =
    MakeGuid("{05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}");  // "The Category tree", Visible Objects
inline constexpr GUID ArkID_Favorites =
    MakeGuid("{0CCE85F7-73BF-4E05-80A5-F91CEE7AFF01}");  // "Favorites", The Category tree
inline constexpr GUID ArkID_RemovedItems =
    MakeGuid("{329411F7-D979-4797-ADBC-C26116C3E543}");  // "Removed Items", The Category tree
inline constexpr GUID ArkID_MyNewClips =
    MakeGuid("{9C60F455-E310-4F66-9325-D1CBF92A6AAC}");  // "My New Clips", The Category tree
// "Saved Searches", The Category tree: made by the search tool's registration.
inline constexpr GUID ArkID_SavedSearches = MakeGuid("{EBFEF5C0-AD9A-11D3-88F0-00C0F01CA6A0}");
inline constexpr GUID ArkID_BitBucket =
    MakeGuid("{EA06392B-3241-45DB-A41F-F98A044C65FD}");  // "Bit Bucket", root
// "Version", root: ArkID_Version (curator/interfaces/CuratorIds.h).
// "Scheduler" (ArkID_Scheduler) is made by the scheduler component with its handler, never by the
// client library.

// The category under a user's profile category that holds the per-user layout objects.
inline constexpr GUID ArkID_UserLayouts = MakeGuid("{74ED56FD-0CEC-463D-A758-41A894C68639}");

// Handler classes installed on the stock tree (besides the string-to-GUID map on User Profiles).
inline constexpr CLSID CLSID_UiArkHandler = MakeGuid("{2E525DC0-A064-11D3-88EF-00C0F01CA6A0}");
inline constexpr CLSID CLSID_RemovedItemHandler =
    MakeGuid("{3C88B6BC-DF8A-412B-BDCC-FC145DADF263}");
// The interface of the user-interface categories handler, asked of a category.
inline constexpr IID IID_UIArks = MakeGuid("{B351A040-2E0D-11D3-BD4B-00C0F01CA6A0}");

// The owner of the suggested access rights of stock categories: owned by the system.
inline constexpr GUID OwnerID_Stock = MakeGuid("{1C0BCB20-CA01-11D4-B3AF-0020781C2204}");

// Properties: the GUID of an object's stored description web, and an object's description text.
// The database's version text is PropID_Version (curator/interfaces/CuratorIds.h).
inline constexpr GUID PropID_DescriptionWeb = MakeGuid("{D84D4300-EC83-11D4-B3B2-0020781C2204}");
inline constexpr GUID PropID_Description = MakeGuid("{26217A94-212E-11D2-A2E3-000000000000}");
