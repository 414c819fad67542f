/*
 * Builds the desktop files that let file managers open .category files and add clips, then
 * installs them in the desktop data folder. The text functions only return strings;
 * RegisterFileManagerIntegration pairs each text with a path and a mode, writes them, sets the
 * default application, adds a template and lastly runs two update tools. The MIME type, the icon
 * name and the entry names tie the files together, so they must agree everywhere. A failed write
 * ends the run with *failure set, while a failed update tool only adds a note.
 */
#include "Tools/setup/FileManagerIntegration.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Tools/setup/UserSettings.h"
#include "platform/base/files.h"
#include "platform/shell/special_folders.h"

// POSIX leaves this declaration to the program; RunQuietly passes it on so that the child gets the
// same environment.
extern char** environ;

namespace tamsel::setup {

namespace {

// Used both as the SVG's file name and in the icon references, which is how the desktop finds the
// picture.
constexpr char kIconName[] = "application-x-tamsel-category";
constexpr char kAddName[] = "Add to Tamsel's My New Clips";
constexpr char kMenuName[] = "Category Commands";
constexpr char kBindingName[] = "Category Bindings";
constexpr char kDropName[] = "Drop Window";

// Only the program goes through DesktopExecArgument. The arguments are written as they stand, so
// that the field codes %f (one file) and %F (all selected files) are still expanded by the
// desktop.
std::string Exec(const std::string& program, const std::string& arguments) {
  return "Exec=" + DesktopExecArgument(program) + " " + arguments + "\n";
}

// A word for the shell: in single quotes, a single quote written as '\''.
std::string ShellWord(const std::string& text) {
  std::string word = "'";
  // Nothing can be escaped inside single quotes, so the quoted part is closed, an escaped quote
  // added and a new part opened: it's becomes 'it'\''s'.
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// Runs the program with the arguments (its output dropped) and waits; whether it ended with 0.
bool RunQuietly(const std::vector<std::string>& words) {
  // posix_spawnp wants pointers to writable characters, so they point into this copy. It must not
  // change or go away before the spawn, and the null pointer ends the list.
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child, so this process keeps its own standard output and error.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // The program is looked up in PATH. A missing one gives an error here or a child ending with
  // 127, and both come out as false.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Write(const std::string& path, const std::string& text, unsigned mode, std::string* failure) {
  // The path must hold a slash, since the part before the last one is made as the folder. That
  // folder gets 0755 whatever mode the file has.
  const size_t slash = path.rfind('/');
  if (!CreateDirectories(path.substr(0, slash), 0755) || !WriteFileAtomically(path, text, mode)) {
    *failure = "cannot write " + path;
    return false;
  }
  return true;
}

// The actions of a .category file: its menu, its binding page, its drop window.
std::string CategoryActions(const ShellPrograms& programs) {
  // The text starts with a line break because it follows the main group of a desktop file. The
  // group names menu, bindings and drop must match the Actions= line of both callers,
  // CategoryDesktopEntry and KdeCategoryServiceMenu.
  return std::string("\n[Desktop Action menu]\nName=") + kMenuName + "\n" +
         Exec(programs.host, "menu %f") + "\n[Desktop Action bindings]\nName=" + kBindingName +
         "\n" + Exec(programs.host, "properties %f") + "\n[Desktop Action drop]\nName=" +
         kDropName + "\n" + Exec(programs.host, "drop %f");
}

}  // namespace

// The length is passed explicitly because the text holds null bytes; without it the string would
// end after the first byte.
std::string UnboundCategoryFile() {
  // Version 1, target flags 2, reserved 0, drop flags 0, no category.
  return std::string("\x01\0\0\0\x02\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20);
}

std::string CategoryMimePackage() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         std::string(kCategoryMimeType) +
         "\">\n"
         "    <comment>Category File</comment>\n"
         "    <icon name=\"" +
         kIconName +
         "\"/>\n"
         "    <glob pattern=\"*.category\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string CategoryIconSvg() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
         "viewBox=\"0 0 48 48\">\n"
         "  <path d=\"M9 2h21l9 9v35H9z\" fill=\"#ffffff\" stroke=\"#000000\" "
         "stroke-width=\"1.5\"/>\n"
         "  <path d=\"M30 2v9h9\" fill=\"#d8d8d8\" stroke=\"#000000\" stroke-width=\"1.5\"/>\n"
         "  <path d=\"M13 21h8l2 3h17v18H13z\" fill=\"#f2c94c\" stroke=\"#a07818\" "
         "stroke-width=\"1.5\"/>\n"
         "  <rect x=\"18\" y=\"30\" width=\"17\" height=\"3\" fill=\"#c02020\"/>\n"
         "</svg>\n";
}

// Opening a file runs the launcher, while the three extra actions run the host. NoDisplay=true
// keeps the entry out of the application menus, yet it can still be the handler of its MIME type.
std::string CategoryDesktopEntry(const ShellPrograms& programs) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tamsel Category File\n"
         "Comment=Show the primary category of a category file\n" +
         Exec(programs.launcher, "ArkDossier Launch_PrimaryArk %f") +
         "Icon=" + kIconName +
         "\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=" +
         kCategoryMimeType +
         ";\n"
         "Actions=menu;bindings;drop;\n" +
         CategoryActions(programs);
}

// %F hands the whole selection to a single run of the host, where the category actions use %f for
// one file.
std::string AddDesktopEntry(const ShellPrograms& programs) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         std::string(kAddName) +
         "\n"
         "Comment=Add the files and folders to My New Clips of your Tamsel database\n" +
         Exec(programs.host, "invoke Add %F") +
         "Icon=" + kIconName +
         "\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=application/octet-stream;inode/directory;\n";
}

std::string KdeAddServiceMenu(const ShellPrograms& programs) {
  return "[Desktop Entry]\n"
         "Type=Service\n"
         "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
         "MimeType=all/allfiles;inode/directory;\n"
         "Actions=add;\n"
         "\n"
         "[Desktop Action add]\n"
         "Name=" +
         std::string(kAddName) + "\nIcon=" + kIconName + "\n" +
         Exec(programs.host, "invoke Add %F");
}

std::string KdeCategoryServiceMenu(const ShellPrograms& programs) {
  return "[Desktop Entry]\n"
         "Type=Service\n"
         "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
         "MimeType=" +
         std::string(kCategoryMimeType) +
         ";\n"
         "Actions=menu;bindings;drop;\n"
         "X-KDE-Submenu=Tamsel\n" +
         CategoryActions(programs);
}

std::string NautilusScript(const ShellPrograms& programs, const std::string& verb,
                           bool categoryFilesOnly) {
  // GNOME Files runs a script in the folder shown, with the selected items as its arguments.
  std::string script = "#!/bin/sh\n";
  if (categoryFilesOnly) {
    // One selected item of another kind ends the script with 0 before the host starts: for
    // a.category and b.txt nothing happens at all. The three spellings listed are the ones
    // accepted.
    script +=
        "for item in \"$@\"; do\n"
        "  case \"$item\" in\n"
        "    *.category|*.CATEGORY|*.Category) ;;\n"
        "    *) exit 0 ;;\n"
        "  esac\n"
        "done\n";
  }
  // The verb stays unquoted so that "invoke Add" reaches the host as two arguments, while "$@" in
  // quotes keeps a file name with blanks in one piece.
  return script + "exec " + ShellWord(programs.host) + " " + verb + " \"$@\"\n";
}

bool RegisterFileManagerIntegration(const ShellPrograms& programs, std::string* failure,
                                    std::vector<std::string>* notes) {
  const std::string data = DesktopDataHome();
  const std::string applications = data + "/applications";
  const std::string servicemenus = data + "/kio/servicemenus";
  const std::string scripts = data + "/nautilus/scripts";
  // Path, text and mode of each file. In the scripts folder the file name is also the text of the
  // menu item, so those names are written for the user to read.
  const struct {
    std::string path, text;
    unsigned mode;
  } files[] = {
      {data + "/mime/packages/tamsel-category.xml", CategoryMimePackage(), 0644},
      {data + "/icons/hicolor/scalable/mimetypes/" + kIconName + ".svg", CategoryIconSvg(), 0644},
      {applications + "/" + kCategoryEntryName, CategoryDesktopEntry(programs), 0644},
      {applications + "/" + kAddEntryName, AddDesktopEntry(programs), 0644},
      // KDE loads only service menus that may be run.
      {servicemenus + "/tamsel-add.desktop", KdeAddServiceMenu(programs), 0755},
      {servicemenus + "/tamsel-category.desktop", KdeCategoryServiceMenu(programs), 0755},
      {scripts + "/" + kAddName, NautilusScript(programs, "invoke Add", false), 0755},
      {scripts + "/Tamsel " + kMenuName, NautilusScript(programs, "menu", true), 0755},
      {scripts + "/Tamsel " + kBindingName, NautilusScript(programs, "properties", true), 0755},
      {scripts + "/Tamsel " + kDropName, NautilusScript(programs, "drop", true), 0755},
  };
  // The first failure ends the run, and files already written stay in place.
  for (const auto& file : files)
    if (!Write(file.path, file.text, file.mode, failure)) return false;
  const std::string list = applications + "/mimeapps.list";
  // The list names the desktop entry by its file name, so it is changed after that entry has been
  // written above. A list that does not exist yet is taken as empty text.
  if (!WriteFileAtomically(list,
                           WithDefaultApplication(ReadWholeFile(list).value_or(""),
                                                  kCategoryMimeType, kCategoryEntryName),
                           0644)) {
    *failure = "cannot write " + list;
    return false;
  }
  // The template of the "New" menus: a category file bound to nothing (the desktop takes an
  // empty file for text whatever its name, so the template holds the 20 bytes of such a file).
  std::string templates;
  // Without a templates folder this step is skipped and the registration still succeeds.
  if (SHGetSpecialFolderPath(nullptr, &templates, CSIDL_TEMPLATES, TRUE)) {
    const std::string fresh = templates + "/Category File.category";
    // A template already there is left alone, so running the registration again does not replace
    // it.
    if (!PathFileExists(fresh.c_str()) && !WriteFileAtomically(fresh, UnboundCategoryFile(), 0644)) {
      *failure = "cannot write " + fresh;
      return false;
    }
  }
  // The update tools build their caches from the files in these folders, so they must run after
  // the writing. Both failures are only noted, and the result is still true.
  if (!RunQuietly({"update-mime-database", data + "/mime"}))
    notes->push_back("the MIME database of " + data + " was not brought up to date");
  if (!RunQuietly({"update-desktop-database", applications}))
    notes->push_back("the desktop database of " + applications + " was not brought up to date");
  return true;
}

}  // namespace tamsel::setup
