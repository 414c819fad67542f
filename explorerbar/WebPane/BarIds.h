// The explorer bar's class, its toolbar button, its registry keys and its resource ids.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/types.h"

// The band object and the name it is registered under.
inline constexpr CLSID CLSID_TheBar = MakeGuid("{27B81292-9F6B-4D2D-972A-F62B701486A3}");
inline constexpr char kBarName[] = "Tamsel Explorer Bar";
// The title the band gives its host.
inline constexpr char kBarTitle[] = "Tamsel Categories";
// The band's session with the database server is named so.
inline constexpr char kBarClientName[] = "ArkBar";

// The web browser's toolbar button that opens the bar: an "Extensions" entry under this GUID.
inline constexpr GUID kBarButtonId = MakeGuid("{A8A5F056-93A0-4723-B081-8B30B1E8C912}");
inline constexpr char kExtensionsKey[] = "Software\\Microsoft\\Internet Explorer\\Extensions\\";
// The web browser's cached lists of the classes of the two explorer-bar categories.
inline constexpr char kBarCacheKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Discardable\\PostSetup\\Component "
    "Categories\\";

// Resources: the button's normal and hot icons, the notice's icon.
constexpr UINT IDI_BAR_BUTTON = 2003;
constexpr UINT IDI_BAR_BUTTON_HOT = 2004;
constexpr UINT IDI_BAR_NOTICE = 2011;

// Defined beside the resources, which register themselves when the module loads; the band calls
// it so that a module holding the band links them in.
bool BarResourcesLinked();

// The band's first child-window id.
constexpr int kFirstChildId = 10;
