// The browser program's resource ids and web addresses, beside those of its tree pane.
#pragma once

#include "browser/TreePane/TreePaneIds.h"

// Resources.
constexpr UINT IDR_MAINFRAME = 128;  // program icon; title string
constexpr UINT IDS_STARTUP_FAILURE = 61204;
constexpr UINT IDS_MAKER_SITE = 61205;
constexpr UINT IDS_PRODUCT_SITE = 61206;

// The maker's web address (the start-up failure's help button).
inline constexpr const char kMakerSite[] = "https://www.orvale.example/";

// Defined beside the program's own resources, which register themselves when the program
// starts; the frame calls it so that the program links them in.
bool BrowserResourcesLinked();
