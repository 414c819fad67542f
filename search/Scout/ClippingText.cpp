#include "search/Scout/ClippingText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/HtmlCharRefs.h"
#include "Common/PageCharset.h"
#include "client/HtmlTagScan.h"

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

std::string ClippingPlainText(std::string_view page, const std::function<bool()>& stopped) {
  std::string decoded;
  const std::string_view html = PageTextUtf8(page, decoded);
  // The text shown, references decoded, a blank where a tag or comment stood; white space is
  // made single blanks afterwards.
  std::string shown;
  shown.reserve(html.size());
  HtmlTagScan::Reader reader(html);
  for (HtmlTagScan::Piece piece; reader.Next(piece);) {
    if (stopped && stopped()) return {};
    if (!piece.shown) continue;  // a template's contents, an svg script: no words, no blank
    switch (piece.kind) {
      case HtmlTagScan::PieceKind::kText:
        if (piece.references)
          AppendDecodedCharRefs(shown, piece.text);
        else
          shown += piece.text;
        break;
      case HtmlTagScan::PieceKind::kRawTextElement:
        break;  // a script or style: no words, no blank
      default:
        shown += ' ';
    }
  }
  std::string out;
  out.reserve(shown.size());
  bool pendingBlank = false;
  for (char c : shown) {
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
