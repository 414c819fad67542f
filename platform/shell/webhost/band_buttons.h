// The side-bar bands a web host offers, as their components register them: an "Extensions" entry
// (under HKEY_CURRENT_USER, then HKEY_LOCAL_MACHINE, in each in the order of its keys) whose
// "CLSID" is the explorer-bar button class and whose "BandCLSID" names a registered class of the
// info-band category (platform/shell/desk_band.h) becomes a button with its "ButtonText" and
// icons. An entry of both hives counts once, the user's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/guid.h"

namespace webhost {

// An icon value "<module path>,<resource id>".
struct IconResource {
  std::string module;
  unsigned id;
};

struct BandButton {
  GUID entry;        // the "Extensions" key's GUID
  std::string text;  // "ButtonText"
  CLSID band;        // "BandCLSID"
  // "Icon" and "HotIcon", only when they name the band class's own module.
  std::optional<IconResource> icon;
  std::optional<IconResource> hotIcon;
};

std::vector<BandButton> FindBandButtons();

// The module and the id of an icon value, or nothing when the text has no comma followed by a
// decimal id or the module is not `bandModule` (the band class's registered InprocServer32 path).
std::optional<IconResource> ReadIconValue(const std::string& value, const std::string& bandModule);

}  // namespace webhost
