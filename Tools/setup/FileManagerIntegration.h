// What setting up the system writes so that the desktop's file managers know ".category" files and
// offer the file-manager extensions, all under the user's XDG data home (DesktopDataHome):
//
//   mime/packages/tamsel-category.xml     the MIME type application/x-tamsel-category for
//                                         "*.category", with its icon
//   icons/hicolor/scalable/mimetypes/...  the icon
//   applications/tamsel-category.desktop  opens a ".category" file (a double click) with
//                                         "tamsel-launch ArkDossier Launch_PrimaryArk %f"; its
//                                         actions show the file's menu, its binding page and its
//                                         drop window through tamsel-shellhost
//   applications/tamsel-add.desktop       "Add to Tamsel's My New Clips" for files and folders
//   applications/mimeapps.list            the launcher entry as the type's default
//   kio/servicemenus/tamsel*.desktop      the same commands in the KDE file manager's menus
//   nautilus/scripts/...                  the same commands as GNOME Files scripts
//
// and a ".category" file bound to nothing in the templates folder for the file managers' "New"
// menus. Then the MIME and desktop databases of the data home are brought up to date.
#pragma once

#include <string>
#include <vector>

namespace tamsel::setup {

inline constexpr char kCategoryMimeType[] = "application/x-tamsel-category";
inline constexpr char kCategoryEntryName[] = "tamsel-category.desktop";
inline constexpr char kAddEntryName[] = "tamsel-add.desktop";

// The programs the files name.
struct ShellPrograms {
  std::string launcher;  // tamsel-launch
  std::string host;      // tamsel-shellhost
};

// The texts of the files (for the tests and the writer).
std::string UnboundCategoryFile();
std::string CategoryMimePackage();
std::string CategoryIconSvg();
std::string CategoryDesktopEntry(const ShellPrograms& programs);
std::string AddDesktopEntry(const ShellPrograms& programs);
std::string KdeAddServiceMenu(const ShellPrograms& programs);
std::string KdeCategoryServiceMenu(const ShellPrograms& programs);
// A GNOME Files script that runs the host with the arguments before the selected files.
std::string NautilusScript(const ShellPrograms& programs, const std::string& verb,
                           bool categoryFilesOnly);

// Writes every file; false with the reason in *failure when one cannot be written. The databases'
// updates run when their programs are there (their failure is written into *notes, not fatal).
bool RegisterFileManagerIntegration(const ShellPrograms& programs, std::string* failure,
                                    std::vector<std::string>* notes);

}  // namespace tamsel::setup
