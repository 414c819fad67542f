// The bar's tool bar: its buttons' command ids (the bar's own numbers; the browser numbers the
// same page commands otherwise) and the page command each runs.
#pragma once

#include "browser/PageCommands/PageCommandIds.h"
#include "platform/base/types.h"

namespace BarCommandIds {

constexpr UINT kStartBrowser = 32785;
constexpr UINT kSource = 32786;
constexpr UINT kCapture = 32787;
constexpr UINT kDelete = 32788;
constexpr UINT kCrop = 32789;
constexpr UINT kHighlight = 32790;
constexpr UINT kStrike = 32791;
constexpr UINT kHelp = 32792;
constexpr UINT kSearch = 32793;
constexpr UINT kRevert = 32794;
constexpr UINT kConvert = 32795;
constexpr UINT kExplore = 32796;
constexpr UINT kEditMode = 32797;

// Each button of a page command and the command (PageCommandIds) it runs.
struct ButtonCommand {
  UINT button;
  UINT command;
};
inline constexpr ButtonCommand kButtonCommands[] = {
    {kSource, PageCommandIds::kSource},       {kCapture, PageCommandIds::kCapture},
    {kDelete, PageCommandIds::kDelete},       {kCrop, PageCommandIds::kCrop},
    {kHighlight, PageCommandIds::kHighlight}, {kStrike, PageCommandIds::kStrike},
    {kHelp, PageCommandIds::kHelp},           {kSearch, PageCommandIds::kSearch},
    {kRevert, PageCommandIds::kRevert},       {kConvert, PageCommandIds::kConvert},
    {kExplore, PageCommandIds::kExplore},     {kEditMode, PageCommandIds::kEditMode},
};

// The page command of a button; 0 for the start button and any other id.
constexpr UINT CommandOfButton(UINT button) {
  for (const ButtonCommand& pair : kButtonCommands)
    if (pair.button == button) return pair.command;
  return 0;
}
// The button of a page command; 0 for the commands the bar has no button for (print, stop).
constexpr UINT ButtonOfCommand(UINT command) {
  for (const ButtonCommand& pair : kButtonCommands)
    if (pair.command == command) return pair.button;
  return 0;
}

}  // namespace BarCommandIds
