// What setting up the system writes for the user beside the registration: the folder that holds
// web clippings (HKEY_CURRENT_USER\Software\Orvale\Curator\ObjectStores\Web clippings, "Path",
// which the web envelope resolves "internal:WEBCLIP_ROOTURI" through), and the desktop entry of the
// browser program with the default handler of tamsel: links (x-scheme-handler/tamsel), so that
// tamsel: links in other programs open in it, and the desktop entry of the web host.
#pragma once

#include <string>

namespace tamsel::setup {

// The clippings folder offered by default: "ArkClippings" in the folder of the recorded one, else
// in the user's documents folder (admin/shared/DatabaseFolders.h).
std::string DefaultClippingsFolder();
// Writes the default folder when the user has none (a folder the user chose stays), and makes the
// folder exist. The folder in use, or empty with the reason in *failure.
std::string EnsureClippingsFolder(std::string* failure);

// The user's XDG data home: $XDG_DATA_HOME or ~/.local/share; under TAMSEL_HOME, its "share"
// folder, so that nothing outside it is touched.
std::string DesktopDataHome();
// A path as an argument of a desktop entry's Exec line: as it stands when it holds no character
// that the desktop-entry rules reserve, otherwise quoted; then escaped as a string value.
std::string DesktopExecArgument(const std::string& text);
// The desktop entry's text for the program: its path on the Exec line as it stands, or quoted
// when it holds a character that the desktop-entry rules reserve.
std::string BrowserDesktopEntry(const std::string& program);
// A desktop entry's Exec argument as the desktop-entry rules and the common openers read it: as it
// stands when it holds no reserved character, else in double quotes with '"', '`', '$' and '\'
// escaped; then escaped as every string value of the file is (backslashes doubled, line breaks and
// tabs as escapes, '%' doubled).
std::string DesktopExecArgument(const std::string& text);
// The mimeapps.list text with the MIME type's default set to the desktop entry in its
// [Default Applications] group (the group made when missing); every other line stays.
std::string WithDefaultApplication(const std::string& mimeapps, const std::string& type,
                                   const std::string& entry);
// WithDefaultApplication of x-scheme-handler/tamsel and the browser's entry.
std::string WithTamselSchemeHandler(const std::string& mimeapps);
// Writes applications/tamsel.desktop and the association into applications/mimeapps.list under
// the data home; false with the reason in *failure.
bool RegisterBrowserDesktopEntry(const std::string& program, std::string* failure);

// The web host's desktop entry ("Tamsel Web"): the program with a URL, no MIME type and no claim
// to be the desktop's web browser.
std::string WebHostDesktopEntry(const std::string& program);
// Writes applications/tamsel-web.desktop under the data home; false with the reason in *failure.
bool RegisterWebHostDesktopEntry(const std::string& program, std::string* failure);

}  // namespace tamsel::setup
