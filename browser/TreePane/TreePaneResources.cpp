// The tree pane's resources: its context menu, the templates of the about box, the Go-to-URL box
// and the notice that a database is needed, and the product's pictures. The page commands' tool
// bar is the program's own (the browser's in browser/PageCommands, the explorer bar's in its
// library).
#include "browser/TreePane/BrowserIcons.h"
#include "browser/TreePane/TreePaneIds.h"
#include "platform/base/messagebox.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/resources.h"

namespace {

// The Windows static-control style for a horizontal etched line; the about box puts it on an empty
// Static two units high to draw its separator.
constexpr DWORD SS_ETCHEDHORZ = 0x10;

// The web site button carries IDOK and "close" carries IDCANCEL, so whoever runs this dialog must
// read IDOK as a request for the site. Enter presses the default button, "close".
DialogTemplate DatabaseNeededTemplate() {
  DialogTemplate dialog{
      "",
      163,
      235,
      {{DialogItem::Icon, static_cast<int>(IDI_PRODUCT), "", 8, 8, 21, 20},
       {DialogItem::Static, -1, "Tamsel Version 2.5", 36, 14, 120, 8},
       {DialogItem::Static, -1, "Tamsel is not available", 8, 36, 147, 12},
       {DialogItem::Static, -1,
        "A Tamsel database is required. A database creation window is displayed when you start "
        "using Tamsel. Please review and follow the instructions on that window.",
        8, 54, 147, 64},
       {DialogItem::Static, -1,
        "You may also create your database using the Tamsel database administrator, found in "
        "your desktop's settings.",
        8, 124, 147, 64},
       {DialogItem::PushButton, IDOK, kProductSite, 8, 196, 147, 14},
       {DialogItem::DefPushButton, IDCANCEL, "close", 56, 214, 50, 14}}};
  // Assigned rather than added, so the template's own default style is dropped; with no WS_CAPTION
  // there is no title bar, which is why the title can be empty.
  dialog.style = WS_POPUP | DS_MODALFRAME | DS_CENTER;
  dialog.pointSize = 9;
  return dialog;
}

// Close is IDOK here, while the site and manual buttons have ids of their own that the dialog's
// handler must act on.
DialogTemplate AboutTemplate() {
  DialogTemplate dialog{
      "Tamsel",
      186,
      158,
      {{DialogItem::Icon, static_cast<int>(IDI_ABOUT), "", 10, 10, 21, 20},
       {DialogItem::Static, -1, "Tamsel Version 2.5", 40, 12, 136, 8},
       {DialogItem::Static, -1,
        "Collects web pages, parts of them, links, images, files and folders into your own tree "
        "of categories.",
        40, 26, 136, 32},
       {DialogItem::Static, -1, "Visit us on the web at:", 10, 66, 166, 8},
       {DialogItem::PushButton, IDC_WEB_SITE, kProductSite, 10, 78, 166, 14},
       {DialogItem::Static, -1, "", 10, 104, 166, 2, SS_ETCHEDHORZ},
       {DialogItem::PushButton, IDC_MANUAL, "View Manual", 10, 134, 60, 14},
       {DialogItem::DefPushButton, IDOK, "Close", 116, 134, 60, 14}}};
  dialog.pointSize = 9;
  return dialog;
}

// ES_AUTOHSCROLL lets the user type an address wider than the 100-unit box. Open is the default
// button, so Enter submits it.
DialogTemplate UrlNavQueryTemplate() {
  DialogTemplate dialog{"Go to URL",
                        186,
                        33,
                        {{DialogItem::Edit, IDC_URL_EDIT, "", 7, 9, 100, 14, ES_AUTOHSCROLL},
                         {DialogItem::DefPushButton, IDOK, "Open", 111, 9, 32, 14},
                         {DialogItem::PushButton, IDCANCEL, "Cancel", 147, 9, 32, 14}}};
  return dialog;
}

}  // namespace

TAMSEL_RESOURCES([](ResourceTable& r) {
  r.Icon(IDI_ABOUT, ImageSource::FromXpm(browsericons::kProgramIcon));
  r.Icon(IDI_PRODUCT, ImageSource::FromXpm(browsericons::kProgramIcon));
  // "Tree" is only the popup that holds the items; it sends no command, hence id 0.
  r.Menu(IDR_TREE_CONTEXT, {{"Tree", 0, MF_POPUP, {{"Open a URL", ID_OPEN_URL}}}});
  r.Dialog(IDD_DATABASE_NEEDED, DatabaseNeededTemplate());
  r.Dialog(IDD_ABOUTBOX, AboutTemplate());
  r.Dialog(IDD_URL_NAV_QUERY, UrlNavQueryTemplate());
});

// Defined beside the resource table so that a reference to it also links in this object file, and
// the table with it, from a static library.
HINSTANCE BrowserModule() { return ThisModule(); }
