// The banners of the administration's wizards: 301 by 64 pixels on white, the product's mark (a
// category tree in a rounded square) at the left and, beside it, "Tamsel" above the wizard's name
// ("Database creation", "Database backup", "Database destruction", "Database restoration").
#pragma once

#include <string>

#include "platform/ui/images.h"

inline constexpr int kBannerWidth = 301;
inline constexpr int kBannerHeight = 64;
// The mark's colour, which the tests look for.
inline constexpr COLORREF kBannerMarkColor = 0x00786F1F;  // RGB(0x1F, 0x6F, 0x78)

// A new bitmap of the banner; the caller deletes it (DeleteObject).
HBITMAP MakeWizardBanner(const std::string& name);
