// Shortcuts on this desktop: a symbolic link, or a desktop entry of type Link (a ".desktop" file
// whose URL key names a file), stands for a shortcut to a file or folder. Resolving one gives the
// target's real path, as the file manager would open it.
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
