/*
 * Turns the text of shortcut files into a URL or a path. One line parser feeds both formats; each
 * reader keeps the values it wants in captured strings and judges them only after the last line.
 * For desktop entries the results build on each other: the URL, then the local path in it, then
 * that path resolved on disk. Failure at any stage gives an empty string, which the next stage
 * passes on.
 */
#include "platform/shell/shell_links.h"

#include <sys/stat.h>

#include <QString>
#include <QUrl>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/base/files.h"
#include "platform/base/unicode.h"

namespace {

constexpr size_t kMaxDesktopEntry = 64 * 1024;

bool EndsWithNoCase(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsNoCase(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

std::string Trimmed(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
    --end;
  return std::string(text.substr(begin, end - begin));
}

// A value with its escapes undone.
std::string Unescaped(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    switch (value[++i]) {
      case 's':
        out.push_back(' ');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case '\\':
        out.push_back('\\');
        break;
      default:
        // An unknown escape keeps its backslash, so "\;" stays two characters.
        out.push_back('\\');
        out.push_back(value[i]);
    }
  }
  return out;
}

// The local path a URL or absolute path names; empty for anything else.
std::string LocalPathOf(const std::string& target) {
  if (!target.empty() && target[0] == '/') return target;
  const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(target));
  if (!url.isValid() || !url.isLocalFile()) return {};
  const QString host = url.host();
  if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
    return {};
  const std::string path = url.path(QUrl::FullyDecoded).toStdString();
  return !path.empty() && path[0] == '/' ? path : std::string();
}

bool HasControlCharacter(std::string_view text) {
  // The bytes must be unsigned: as signed chars, UTF-8 bytes from 0x80 up would be negative and
  // count as below 0x20.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// Calls back with (group, key, value) for every "key=value" line of a key file (desktop entries,
// the INI form of Internet shortcuts); comments, blank lines and lines without "=" are skipped,
// key and value are trimmed, the value's escapes are left as they are.
template <class Callback>
void ForEachKey(std::string_view text, Callback&& callback) {
  std::string group;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      // An unclosed header clears the group, so the keys after it are not credited to the group
      // before.
      group = close == std::string::npos ? std::string() : line.substr(1, close - 1);
      continue;
    }
    // Only the first "=" splits, so "URL=x?a=b" keeps "x?a=b" as its value.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = Trimmed(std::string_view(line).substr(0, equals));
    const std::string value = Trimmed(std::string_view(line).substr(equals + 1));
    // The views point into strings that later lines replace, so a callback must copy what it
    // keeps.
    callback(std::string_view(group), std::string_view(key), std::string_view(value));
  }
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return {};
  return resolved;
}

}  // namespace

bool IsShellLink(const std::string& path) {
  struct stat info {};
  // lstat looks at the link itself, so a dangling link still counts.
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return true;
  return EndsWithNoCase(path, ".desktop");
}

std::string DesktopLinkUrl(std::string_view text) {
  std::string type, url;
  // Type and URL may come in either order, and the last value of a repeated key wins. Unlike in
  // the ".url" form, group and key names must match in case.
  ForEachKey(text, [&](std::string_view group, std::string_view key, std::string_view value) {
    if (group != "Desktop Entry") return;
    if (key == "Type") type = Unescaped(value);
    if (key == "URL") url = Unescaped(value);
  });
  return type == "Link" && !HasControlCharacter(url) ? url : std::string();
}

std::string DesktopLinkTarget(std::string_view text) {
  const std::string url = DesktopLinkUrl(text);
  if (url.empty()) return {};
  const std::string path = LocalPathOf(url);
  return HasControlCharacter(path) ? std::string() : path;
}

std::string InternetShortcutUrl(std::string_view text) {
  std::string url;
  ForEachKey(text, [&](std::string_view group, std::string_view key, std::string_view value) {
    if (EqualsNoCase(group, "InternetShortcut") && EqualsNoCase(key, "URL")) url = value;
  });
  return HasControlCharacter(url) ? std::string() : url;
}

std::string ReadInternetShortcut(const std::string& path) {
  const bool desktop = EndsWithNoCase(path, ".desktop");
  if (!desktop && !EndsWithNoCase(path, ".url")) return {};
  bool whole = false;
  const std::optional<std::string> text = ReadRegularFile(path, kMaxDesktopEntry, &whole);
  // An entry over the limit yields nothing rather than a URL from a cut-off text.
  if (!text || !whole) return {};
  if (!desktop) return InternetShortcutUrl(*text);
  // A desktop link to a local file is a shortcut, not an Internet shortcut.
  const std::string url = DesktopLinkUrl(*text);
  return url.empty() || url[0] == '/' || !LocalPathOf(url).empty() ? std::string() : url;
}

std::string ResolveShellLink(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return {};
  // This test comes first, so a symbolic link named x.desktop gives the entry file it points to,
  // not the target of that entry's URL.
  if (S_ISLNK(info.st_mode)) return RealPath(path);
  if (!EndsWithNoCase(path, ".desktop")) return {};
  bool whole = false;
  const std::optional<std::string> text = ReadRegularFile(path, kMaxDesktopEntry, &whole);
  if (!text || !whole) return {};
  const std::string target = DesktopLinkTarget(*text);
  return target.empty() ? std::string() : RealPath(target);
}
