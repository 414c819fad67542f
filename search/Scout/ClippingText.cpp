#include "search/Scout/ClippingText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "client/HtmlClipText.h"

namespace {

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<std::string> ReadClippingFile(const std::string& path) {
  struct stat before {};
  if (path.empty() || stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
    return std::nullopt;
  // Opened without waiting, and checked again on the descriptor: what was a file a moment ago
  // may be something else now.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  std::string text;
  text.reserve(static_cast<size_t>(opened.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return text;
}

std::string ClippingPlainText(std::string html, const std::function<bool()>& stopped) {
  HtmlClipText clip(std::move(html));
  if (!clip.RemoveCommentsAndElements({"<script", "<style"}, stopped)) return {};
  clip.DecodeCharRefs();
  return StripTags(clip.text);
}

std::string StripTags(const std::string& text) {
  std::string stripped;
  stripped.reserve(text.size());
  size_t open = std::string::npos;  // where the remembered "<" stands in `stripped`
  for (char c : text) {
    if (c == '<') {
      open = stripped.size();
    } else if (c == '>' && open != std::string::npos) {
      stripped.resize(open);
      stripped += ' ';
      open = std::string::npos;
      continue;
    }
    stripped += c;
  }
  if (open != std::string::npos) stripped.resize(open);
  // White space made single blanks, none at the ends.
  std::string out;
  out.reserve(stripped.size());
  bool pendingBlank = false;
  for (char c : stripped) {
    if (IsAsciiSpace(c)) {
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out += ' ';
    pendingBlank = false;
    out += c;
  }
  return out;
}
