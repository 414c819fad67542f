// The resources of the upgrade program: its icon, its texts and dialog 102.
#pragma once

#include "platform/ui/dialog_template.h"
#include "platform/ui/images.h"

constexpr UINT IDI_UPGRADE = 128;
constexpr UINT IDS_PRESS_START = 129;
constexpr UINT IDS_ALREADY_CURRENT = 130;

const DialogTemplate& UpgradeTemplate();
// The program's icon; the caller destroys it.
HICON LoadUpgradeIcon();
// A text of the program's string table.
std::string UpgradeText(UINT id);
