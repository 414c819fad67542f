// The resource and command ids of the ArkDossier library.
#pragma once

#include "platform/base/guid.h"

inline constexpr CLSID CLSID_ShellArkDossier =
    MakeGuid("{2AD21320-D51F-11D4-B3B1-0020781C2204}");
inline constexpr char kArkDossierProgId[] = "Pellin.Shell.ArkDossier";

// Menu 4000: sub-menu 0 the commands, sub-menu 1 the drop menu (not used).
constexpr UINT IDR_DOSSIER_MENU = 4000;
constexpr UINT ID_ACTIVATE_BROWSER = 22771;  // offset 0
constexpr UINT ID_ACTIVATE_WEB = 22772;      // offset 1
constexpr UINT ID_PASTE_ITEMS = 22773;       // offset 2
constexpr UINT ID_COPY_CONTENT = 22774;      // offset 3, no menu item
constexpr UINT ID_COPY_FILES = 22775;        // offset 4, no menu item
constexpr UINT ID_COPY_CATEGORIES = 22776;   // offset 5, no menu item
constexpr UINT ID_COPY_BOUND_FILES = 22777;  // the drop menu's item

// Strings of the info tip.
constexpr UINT IDS_TIP_BOUND = 3;
constexpr UINT IDS_TIP_UNBOUND = 4;
// What a drop or paste tells of the bound categories that did not take every item: the text,
// then a line per category, its name or IDS_NOT_FOUND.
constexpr UINT IDS_NOT_FILED = 5;
constexpr UINT IDS_NOT_FOUND = 6;

// Dialogs: no bindings (4012), drop confirmation (4015), the binding page (107); the HTML button
// of the first two.
constexpr UINT IDD_NO_BINDINGS = 4012;
constexpr UINT IDD_DROP_CONFIRMATION = 4015;
constexpr UINT IDD_CATEGORY_BINDING = 107;
constexpr int IDC_DIALOG_TEXT = 4010;

// Icons: the file type's (4006) and the binding page's (4008).
constexpr UINT IDI_CATEGORY_FILE = 4006;
constexpr UINT IDI_BINDING_PAGE = 4008;
