// The desktop entries of the database tools that setting up writes for the user: one in the
// desktop's settings that opens the database management applet through the applet host, named,
// described and drawn as the applet says when the host asks it (tamsel-applet --inquire), and one
// for the upgrade program, "Tamsel Update". The launchers get none: installation scripts and users
// run them from the programs folder.
#pragma once

#include <optional>
#include <string>

namespace tamsel::setup {

inline constexpr char kManagementApplet[] = "StorePanel.so";

// What the applet host says of the first applet of a library: its name, its information and the
// PNG file it wrote its icon to.
struct AppletInquiry {
  std::string name;
  std::string information;
  std::string icon;
};

// Runs `host --inquire library iconFolder` (no shell between) and reads the first applet's line;
// nothing when the host fails, prints no applet, or does not end within a while.
std::optional<AppletInquiry> InquireApplet(const std::string& host, const std::string& library,
                                           const std::string& iconFolder);

// A text as a string value of a desktop entry (backslashes, line breaks and tabs escaped).
std::string DesktopString(const std::string& text);

// The entry that opens the applet through the host, in the desktop's settings.
std::string AppletDesktopEntry(const std::string& host, const std::string& library,
                               const AppletInquiry& applet);
// The entry of the upgrade program.
std::string UpdateDesktopEntry(const std::string& program);

// Writes applications/tamsel-database.desktop (the host's inquiry of the management applet, its
// icon under icons/) and applications/tamsel-update.desktop under the data home, for the host and
// the upgrade program in `programFolder`. False with the reason in *failure.
bool RegisterToolDesktopEntries(const std::string& programFolder, std::string* failure);

}  // namespace tamsel::setup
