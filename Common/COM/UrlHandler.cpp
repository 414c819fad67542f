#include "Common/COM/UrlHandler.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "Common/ReportMacros.h"
#include "platform/base/unicode.h"

extern char** environ;

namespace {

std::string SchemeOf(const std::string& url) {
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  for (size_t i = 0; i < colon; ++i) {
    char c = url[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return {};
  }
  return ToLowerAscii(url.substr(0, colon));
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The local path that a file URL names; nothing for another host or a malformed URL.
std::optional<std::string> LocalPathOf(const std::string& url) {
  std::string rest = url.substr(url.find(':') + 1);
  if (rest.compare(0, 2, "//") == 0) {
    size_t slash = rest.find('/', 2);
    if (slash == std::string::npos) return std::nullopt;
    std::string host = rest.substr(2, slash - 2);
    if (!host.empty() && !EqualsNoCase(host, "localhost")) return std::nullopt;
    rest = rest.substr(slash);
  }
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%') {
      int hi = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
      int lo = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
      if (hi < 0 || lo < 0) return std::nullopt;
      char c = static_cast<char>(hi * 16 + lo);
      if (c == '\0') return std::nullopt;
      path += c;
      i += 2;
    } else {
      path += rest[i];
    }
  }
  if (path.empty() || path[0] != '/') return std::nullopt;
  return path;
}

bool NamesDesktopEntry(const std::string& path) {
  constexpr std::string_view kSuffix = ".desktop";
  return path.size() >= kSuffix.size() &&
         EqualsNoCase(std::string_view(path).substr(path.size() - kSuffix.size()), kSuffix);
}

// A file URL is a document unless it names a program: an executable file, or a desktop entry
// (which names a program to run).
bool IsDocumentPath(const std::string& path) {
  if (NamesDesktopEntry(path)) return false;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) && NamesDesktopEntry(resolved)) return false;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
    return false;
  return true;
}

bool MayOpen(const std::string& url) {
  std::string scheme = SchemeOf(url);
  if (scheme == "http" || scheme == "https") return true;
  if (scheme != "file") return false;
  std::optional<std::string> path = LocalPathOf(url);
  return path && IsDocumentPath(*path);
}

// Launched openers are not waited for; the finished ones are collected at the next launch.
std::mutex openersLock;
std::vector<pid_t> openers;

void CollectFinishedOpeners() {
  std::lock_guard<std::mutex> lock(openersLock);
  std::erase_if(openers, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool StartOpener(const std::string& url) {
  CollectFinishedOpeners();
  char opener[] = "xdg-open";
  std::vector<char> argument(url.begin(), url.end());
  argument.push_back('\0');
  char* argv[] = {opener, argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return false;
  std::lock_guard<std::mutex> lock(openersLock);
  openers.push_back(pid);
  return true;
}

}  // namespace

bool UrlHandler::Launch() {
  if (url.empty()) return false;
  if (MayOpen(url) && StartOpener(url)) return true;
  REPORT_FAILURE("UrlHandler::Launch: failed to open the browser to the URL \"%s\".", url.c_str());
  return false;
}
