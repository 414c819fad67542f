/*
 * Sets up the per-user side: the web clippings folder recorded in the registry, and the desktop
 * entries of the browser and the web host under the data home. Entry texts are built by functions
 * that touch no files, with program paths passed through DesktopExecArgument, and are then written
 * atomically. The browser's registration goes one step further and edits mimeapps.list, reading
 * the old text and writing it back with the tamsel: handler set.
 */
#include "Tools/setup/UserSettings.h"

#include <cstdlib>
#include <sstream>
#include <string_view>

#include "Common/PrimaryDB.h"
#include "admin/shared/DatabaseFolders.h"
#include "platform/base/environment.h"
#include "platform/base/exception.h"
#include "platform/base/files.h"
#include "platform/base/userdirs.h"

namespace tamsel::setup {

namespace {

constexpr char kEntryName[] = "tamsel.desktop";
constexpr char kWebHostEntryName[] = "tamsel-web.desktop";
constexpr char kSchemeType[] = "x-scheme-handler/tamsel";

}  // namespace

// A desktop entry's Exec argument as the desktop-entry rules and the common openers read it: as it
// stands when it holds no reserved character (xdg-open's generic mode takes the first word of the
// line as the program, quotes and all); otherwise in double quotes, with '"', '`', '$' and '\'
// escaped by a backslash. Then, as for every string value of the file, each backslash doubled,
// line breaks and tabs written as escapes, and '%' (a field code otherwise) doubled.
std::string DesktopExecArgument(const std::string& text) {
  static constexpr std::string_view kReserved = " \t\n\r\"'\\><~|&;$*?#()`";
  std::string argument;
  // An empty text takes the quoted branch and becomes "", since nothing at all on the Exec line
  // would lose the argument.
  if (!text.empty() && text.find_first_of(kReserved) == std::string::npos) {
    argument = text;
  } else {
    argument = "\"";
    for (char c : text) {
      // The two escaping passes add up: a '$' becomes \$ here and \\$ in the file, while a single
      // backslash ends up as four.
      if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
      argument += c;
    }
    argument += '"';
  }
  std::string value;
  for (char c : argument) {
    if (c == '\\') {
      value += "\\\\";
    } else if (c == '\n') {
      value += "\\n";
    } else if (c == '\t') {
      value += "\\t";
    } else if (c == '\r') {
      value += "\\r";
    } else {
      // '%' is not among the reserved characters, so /opt/50% is written as /opt/50%% without
      // quotes.
      if (c == '%') value += '%';
      value += c;
    }
  }
  return value;
}

std::string DefaultClippingsFolder() { return ClippingsFolderIn(DefaultClippingsParent()).Text(); }

std::string EnsureClippingsFolder(std::string* failure) {
  std::string folder;
  try {
    // The inner try covers only reading: a record that cannot be read counts as none and the
    // default is written instead. Exceptions from that write reach the outer handler.
    try {
      folder = WebClippingsPath();
    } catch (const CException&) {
      folder.clear();
    }
    // Only an absolute path counts as the user's choice; an empty or relative one is replaced by
    // the default.
    if (folder.empty() || folder[0] != '/') {
      folder = DefaultClippingsFolder();
      SetWebClippingsPath(folder);
    }
  } catch (const CException&) {
    *failure = "cannot write the web clippings folder into the registry";
    return {};
  }
  // This also runs for a folder recorded earlier, so one that was deleted since is made again.
  if (!CreateDirectories(folder)) {
    *failure = "cannot make the web clippings folder " + folder;
    return {};
  }
  return folder;
}

// TAMSEL_HOME wins over XDG_DATA_HOME. A relative XDG_DATA_HOME is passed over, as the XDG base
// directory rules ask, and an empty value of either counts as unset.
std::string DesktopDataHome() {
  const char* home = std::getenv("TAMSEL_HOME");
  if (home && *home) return std::string(home) + "/share";
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return data;
  return HomeFolder() + "/.local/share";
}

std::string BrowserDesktopEntry(const std::string& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tamsel Category Browser\n"
         "Comment=Browse the categories and clippings of your Tamsel database\n"
         "Exec=" +
         DesktopExecArgument(program) +
         " %u\n"
         "Terminal=false\n"
         "Categories=Network;Office;\n"
         "MimeType=" +
         kSchemeType + ";\n";
}

// Copies the text line by line and puts the association in once. An existing line for the type is
// replaced where it stands; without one, the association goes at the end of the first defaults
// group. Text without that group gets it appended, so empty input yields just the header and the
// association.
std::string WithDefaultApplication(const std::string& mimeapps, const std::string& type,
                                   const std::string& entry) {
  const std::string association = type + "=" + entry;
  std::istringstream in(mimeapps);
  std::string out, line;
  bool inDefaults = false, written = false, sawDefaults = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      // The next group's header ends the defaults group, so this is the last place where the
      // association still belongs to it.
      if (inDefaults && !written) {
        out += association + "\n";
        written = true;
      }
      inDefaults = line == "[Default Applications]";
      sawDefaults = sawDefaults || inDefaults;
    } else if (inDefaults && line.rfind(type + "=", 0) == 0) {
      // Further lines for the same type are dropped, leaving one default.
      if (!written) out += association + "\n";
      written = true;
      continue;
    }
    out += line + "\n";
  }
  // Covers a defaults group that runs to the end of the text, where no later header triggers the
  // insertion.
  if (inDefaults && !written) {
    out += association + "\n";
    written = true;
  }
  if (!sawDefaults) out += "[Default Applications]\n" + association + "\n";
  return out;
}

std::string WithTamselSchemeHandler(const std::string& mimeapps) {
  return WithDefaultApplication(mimeapps, kSchemeType, kEntryName);
}

namespace {

// Writes the entry into the applications folder of the data home; the folder, or empty with the
// reason in *failure.
std::string WriteDesktopEntry(const char* name, const std::string& text, std::string* failure) {
  const std::string folder = DesktopDataHome() + "/applications";
  if (!CreateDirectories(folder, 0755)) {
    *failure = "cannot make " + folder;
    return {};
  }
  if (!WriteFileAtomically(folder + "/" + name, text, 0644)) {
    *failure = "cannot write " + folder + "/" + name;
    return {};
  }
  return folder;
}

}  // namespace

std::string WebHostDesktopEntry(const std::string& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tamsel Web\n"
         "Comment=Browse the web with your Tamsel categories in the side bar\n"
         "Exec=" +
         DesktopExecArgument(program) +
         " %u\n"
         "Terminal=false\n"
         "Categories=Network;\n";
}

bool RegisterWebHostDesktopEntry(const std::string& program, std::string* failure) {
  // The helper returns the folder it wrote into, so an empty string is its sign of failure.
  return !WriteDesktopEntry(kWebHostEntryName, WebHostDesktopEntry(program), failure).empty();
}

bool RegisterBrowserDesktopEntry(const std::string& program, std::string* failure) {
  // The entry is written before the association, so mimeapps.list is not pointed at an entry that
  // failed to be written.
  const std::string folder = WriteDesktopEntry(kEntryName, BrowserDesktopEntry(program), failure);
  if (folder.empty()) return false;
  const std::string list = folder + "/mimeapps.list";
  // With no list to read, the edit starts from empty text and creates the file. An existing list
  // keeps its other associations because the whole text is carried over.
  if (!WriteFileAtomically(list, WithTamselSchemeHandler(ReadWholeFile(list).value_or("")), 0644)) {
    *failure = "cannot write " + list;
    return false;
  }
  return true;
}

}  // namespace tamsel::setup
