// The tree pane's resource ids, window ids and web address, in the module it is compiled into
// (the browser program, the explorer bar's library).
#pragma once

#include "browser/PageCommands/PageCommandIds.h"
#include "platform/base/guid.h"
#include "platform/base/types.h"

// The module whose resources the pane's windows use (the one the pane is compiled into); asking
// for it makes sure the pane's resources are there.
HINSTANCE BrowserModule();

// Resources.
constexpr UINT IDI_ABOUT = 53;              // the about box's icon
constexpr UINT IDD_ABOUTBOX = 58;           // the about box
constexpr UINT IDD_URL_NAV_QUERY = 136;     // the Go-to-URL dialog
constexpr UINT IDR_TREE_CONTEXT = 137;      // the tree pane's context menu
constexpr UINT ID_OPEN_URL = 138;           // "Open a URL"
constexpr UINT IDI_PRODUCT = 2011;          // the product's picture: the notice's, the drag's
constexpr UINT IDD_DATABASE_NEEDED = 2015;  // the notice that a database is needed

// Controls of the dialogs.
constexpr int IDC_MANUAL = PageCommandIds::kViewManual;  // about box: "View Manual"
constexpr int IDC_WEB_SITE = 56;                         // about box: the web site button
constexpr int IDC_URL_EDIT = 1001;                       // Go-to-URL: the address

// Child windows of the tree pane.
constexpr UINT kPageToolbarId = 0xE801;
// The timer of the activity indicator.
constexpr UINT kIndicatorTimer = 3200;

// A pane tells the main frame that the page shown has changed: WM_NOTIFY with this wParam and
// lParam 0.
constexpr WPARAM kPageChangedNotify = 20000;

// The product's web site (the database notice and the about box).
inline constexpr const char kProductSite[] = "https://www.orvale.example/tamsel/";
