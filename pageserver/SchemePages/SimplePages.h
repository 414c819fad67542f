// The small pages that need no category: the no-database page (the user has no database yet), the
// unknown-category page (a category summary could not be written), and the error page (a page
// could not be built). Each builds into the set-up's root and stores its text in the set-up.
#pragma once

#include <string_view>

#include "pageserver/SchemePages/PageSetup.h"

// The maker's web site and the text that explains how to get a database (the module's strings).
inline constexpr char kMakerSiteUrl[] = "https://www.orvale.example/tamsel/";
inline constexpr char kMakerSiteName[] = "www.orvale.example";
inline constexpr char kNoDatabaseText[] =
    "<p>You don't have a database, yet. A Tamsel database is required before use.<p>A database "
    "creation window is displayed when you start Tamsel. Please review and follow the "
    "instructions on that window. </p><p>You may also create your database using the Tamsel "
    "database administrator, found in the Start Menu-&gt;Tamsel, or in the Windows Control "
    "Panel.</p>";

// The image of the no-database page, in the installed image root.
inline constexpr char kLogoImage[] = "tamsel.gif";

bool WriteNoDatabasePage(PageSetup& setup);
bool WriteUnknownCategoryPage(PageSetup& setup);
// A page that says the requested page could not be built, with the reason (written as text).
bool WriteErrorPage(PageSetup& setup, std::string_view reason);
