// Shortcuts on this desktop: a symbolic link, or a desktop entry of type Link (a ".desktop" file
// whose URL key names a file), stands for a shortcut to a file or folder. Resolving one gives the
// target's real path, as the file manager would open it. Internet shortcuts name a URL: a ".url"
// file in the INI form, or a desktop entry of type Link whose URL names no local file.
#pragma once

#include <string>
#include <string_view>

// Whether the path is a shortcut: a symbolic link, or a file whose name ends in ".desktop" (case
// ignored). Nothing is read.
bool IsShellLink(const std::string& path);

// The absolute path of the shortcut's target with every symbolic link and every "." and ".."
// resolved. Empty when the path is no shortcut, when a desktop entry is no link to a local file
// (or is larger than 64 KiB), and when the target does not exist.
std::string ResolveShellLink(const std::string& path);

// The target that a desktop entry's text names: the path of its URL when the [Desktop Entry]
// group has Type=Link and a URL that is a local file URL (host empty or "localhost") or an
// absolute path. Escapes in the value (\s \n \t \r \\) are undone. Empty otherwise, and for a
// target that holds a NUL or a control character.
std::string DesktopLinkTarget(std::string_view entryText);

// The URL key of a desktop entry of type Link (in its [Desktop Entry] group), escapes undone; empty
// for any other entry and for a URL that holds a control character.
std::string DesktopLinkUrl(std::string_view entryText);

// The URL of the text of a ".url" file: the URL key of its [InternetShortcut] group (group and key
// names in any case), trimmed. Empty when there is none or it holds a control character.
std::string InternetShortcutUrl(std::string_view text);

// The URL an Internet shortcut file names: a ".url" file, or a ".desktop" link whose URL names no
// local file (case of the extensions ignored). Empty for other files, for what is no regular file
// or is larger than 64 KiB, and when the file names no URL.
std::string ReadInternetShortcut(const std::string& path);
