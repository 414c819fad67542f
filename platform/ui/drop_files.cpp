/*
 * Answers queries about a dropped file list. Each query copies the memory block while it is
 * locked, parses the copy into names and picks its answer from them, so nothing is kept between
 * calls.
 */
#include "platform/ui/drop_files.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/clipboard_formats.h"

namespace {

// A null handle or a failed lock gives an empty list, which DragQueryFile reports as 0.
std::vector<std::string> FilesOf(HDROP drop) {
  if (!drop) return {};
  const void* data = GlobalLock(drop);
  if (!data) return {};
  const std::string bytes(static_cast<const char*>(data), GlobalSize(drop));
  GlobalUnlock(drop);
  return FilesOfDropFiles(bytes);
}

// The length of the longest prefix of text no longer than limit that ends at a character
// boundary.
size_t CutAtCharacter(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text.size();
  // text[cut] is the first byte left out; while it is a UTF-8 continuation byte, the cut would
  // split a character. For "a\xC3\xA9" and limit 2 the cut moves from 2 to 1 and leaves "a".
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  const std::vector<std::string> files = FilesOf(drop);
  if (index == 0xFFFFFFFF) return static_cast<UINT>(files.size());
  if (index >= files.size()) return 0;
  const std::string& name = files[index];
  if (!buffer) return static_cast<UINT>(name.size());
  // Without this, size - 1 would wrap round to a huge limit.
  if (size == 0) return 0;
  const size_t length = CutAtCharacter(name, size - 1);
  std::memcpy(buffer, name.data(), length);
  buffer[length] = '\0';
  return static_cast<UINT>(length);
}
