/*
 * Converts absolute paths to item-ID lists and back. A list is a run of elements, each a two-byte
 * size, low byte first, and the bytes of one name, closed by a size of zero. Both directions apply
 * the same test to names, so a name refused in one is refused in the other.
 */
#include "platform/shell/item_id_lists.h"

#include <sys/stat.h>

#include <vector>

namespace {

// The 16-bit size also counts its own two bytes, which leaves 65533 for the name.
constexpr size_t kMaxElement = 0xFFFF - 2;

bool AcceptableElement(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > kMaxElement) return false;
  // Read as unsigned, so that UTF-8 bytes above 0x7F do not turn negative and pass for control
  // characters.
  for (unsigned char c : name)
    if (c == '/' || c < 0x20 || c == 0x7F) return false;
  return true;
}

void PutWord(std::string* out, size_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

size_t WordAt(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) |
         (static_cast<size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

}  // namespace

std::optional<std::string> ItemIdListOfPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  std::vector<std::string_view> elements;
  const std::string_view text(path);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('/', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view element = text.substr(at, end - at);
    // Doubled and trailing slashes give empty elements, which are dropped: "//a/" is treated as
    // "/a".
    if (!element.empty()) {
      if (!AcceptableElement(element)) return std::nullopt;
      elements.push_back(element);
    }
    at = end + 1;
  }
  std::string list;
  std::string normalised;
  for (std::string_view element : elements) {
    // For "/ab/c" the sizes are 4 and 3, followed by the closing 0.
    PutWord(&list, element.size() + 2);
    list.append(element);
    normalised += '/';
    normalised.append(element);
  }
  struct stat info {};
  // The item must exist, but a link is not followed, so a dangling link still gets a list.
  if (lstat(normalised.empty() ? "/" : normalised.c_str(), &info) != 0) return std::nullopt;
  PutWord(&list, 0);
  return list;
}

std::optional<std::string> PathOfItemIdList(std::string_view bytes) {
  std::string path;
  size_t at = 0;
  for (;;) {
    if (at + 2 > bytes.size()) return std::nullopt;  // no terminator
    const size_t size = WordAt(bytes, at);
    if (size == 0) break;
    // A size below 3 leaves no room for a name. The subtraction cannot wrap, because the check
    // above ensures two bytes remain.
    if (size < 3 || size > bytes.size() - at) return std::nullopt;
    const std::string_view element = bytes.substr(at + 2, size - 2);
    if (!AcceptableElement(element)) return std::nullopt;
    path += '/';
    path.append(element);
    at += size;
  }
  return path.empty() ? std::string("/") : path;
}
