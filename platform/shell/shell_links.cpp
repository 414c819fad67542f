#include "platform/shell/shell_links.h"

#include <sys/stat.h>

#include <QString>
#include <QUrl>
#include <climits>
#include <cstdlib>
#include <fstream>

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

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return {};
  return resolved;
}

}  // namespace

bool IsShellLink(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return true;
  return EndsWithNoCase(path, ".desktop");
}

std::string DesktopLinkTarget(std::string_view text) {
  bool inEntry = false;
  bool isLink = false;
  std::string url;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    const size_t equals = line.find('=');
    if (!inEntry || equals == std::string::npos) continue;
    const std::string key = Trimmed(std::string_view(line).substr(0, equals));
    const std::string value = Unescaped(Trimmed(std::string_view(line).substr(equals + 1)));
    if (key == "Type") isLink = value == "Link";
    if (key == "URL") url = value;
  }
  if (!isLink || url.empty()) return {};
  const std::string path = LocalPathOf(url);
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7F) return {};
  return path;
}

std::string ResolveShellLink(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return {};
  if (S_ISLNK(info.st_mode)) return RealPath(path);
  if (!S_ISREG(info.st_mode) || !EndsWithNoCase(path, ".desktop") ||
      static_cast<size_t>(info.st_size) > kMaxDesktopEntry)
    return {};
  std::ifstream file(path, std::ios::binary);
  std::string text(kMaxDesktopEntry + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  const size_t got = static_cast<size_t>(file.gcount());
  if (got > kMaxDesktopEntry) return {};
  text.resize(got);
  const std::string target = DesktopLinkTarget(text);
  return target.empty() ? std::string() : RealPath(target);
}
