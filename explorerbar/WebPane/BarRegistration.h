// The band's registration, its removal, and the clearing of the web host's cached lists of bands:
//
//   HKEY_CLASSES_ROOT\CLSID\{27B81292-...}        (default) = "Tamsel Explorer Bar"
//       InprocServer32                            (default) = this module's path
//                                                 ThreadingModel = "Apartment"
//       Implemented Categories\{CATID_InfoBand}   (through the component categories manager)
//   HKEY_CLASSES_ROOT\Tamsel Explorer Bar\CLSID   (default) = "{27B81292-...}"
//   <root>\Software\Microsoft\Internet Explorer\Extensions\{A8A5F056-...}
//       "Default Visible" = "yes", "ButtonText" = "Tamsel", "CLSID" = the explorer-bar button
//       class, "BandCLSID" = the band, "Icon" = "<module>,2003", "HotIcon" = "<module>,2004"
//
// Writes through HKEY_CLASSES_ROOT land in the user's classes.
#pragma once

#include <string>

#include "platform/base/hresult.h"

namespace webpane {

// Writes the keys above, the button under HKEY_CURRENT_USER when currentUser, else under
// HKEY_LOCAL_MACHINE; `module` is the path written for the server and the icons. Throws
// RegKeyError at the first step that fails (the steps before stay); a failure to mark the category
// is ignored.
void RegisterBar(const std::string& module, bool currentUser);
// Removes the category mark, the class key, the name key and the button (under the same root).
// What is missing already is passed over. S_OK, or SELFREG_E_CLASS when a key cannot be removed.
HRESULT UnregisterBar(bool currentUser);
// Deletes the "Enum" subkey of each of the two cached category lists under HKEY_CURRENT_USER (the
// category's key made when missing); a list that cannot be cleared leaves the other to be tried.
void ClearBarCaches();

}  // namespace webpane
