/*
 * Converts between values and the byte blocks of the transfer formats. All numbers go through
 * PutLe and LeAt, which fix the byte order as little-endian whatever the machine. The readers
 * first take the count with CountAt0 and compare it with the room in the block, and only then use
 * LeAt and GuidAt, which check nothing themselves.
 */
#include "client/DataHandling/TransferBytes.h"

#include <algorithm>

namespace TransferBytes {

namespace {

// Lowest byte first: 0x0102 in 2 bytes is written as 02 01. Higher bytes that do not fit are
// dropped.
void PutLe(std::string* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The caller must have made sure that `size` bytes exist at `at`. Starts at the last byte, the
// highest, and shifts it up as the lower ones follow.
uint64_t LeAt(std::string_view bytes, size_t at, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// The first three fields are numbers and are written in little-endian order; Data4 is a byte array
// and is copied as it stands.
void PutGuid(std::string* out, const GUID& id) {
  PutLe(out, id.Data1, 4);
  PutLe(out, id.Data2, 2);
  PutLe(out, id.Data3, 2);
  out->append(reinterpret_cast<const char*>(id.Data4), sizeof id.Data4);
}

GUID GuidAt(std::string_view bytes, size_t at) {
  GUID id{};
  id.Data1 = static_cast<uint32_t>(LeAt(bytes, at, 4));
  id.Data2 = static_cast<uint16_t>(LeAt(bytes, at + 4, 2));
  id.Data3 = static_cast<uint16_t>(LeAt(bytes, at + 6, 2));
  for (size_t i = 0; i < sizeof id.Data4; ++i)
    id.Data4[i] = static_cast<unsigned char>(bytes[at + 8 + i]);
  return id;
}

// The signed 32-bit count at the start; nothing when the bytes are too short or it is negative.
std::optional<size_t> CountAt0(std::string_view bytes) {
  if (bytes.size() < 4) return std::nullopt;
  const int32_t count = static_cast<int32_t>(LeAt(bytes, 0, 4));
  if (count < 0) return std::nullopt;
  return static_cast<size_t>(count);
}

// Where the item-ID list that starts at `at` ends (after its terminator); nothing when it runs
// past the bytes.
std::optional<size_t> IdListEnd(std::string_view bytes, size_t at) {
  for (;;) {
    // The first test keeps the subtraction from wrapping when an item's size has led past the end.
    if (at > bytes.size() || bytes.size() - at < 2) return std::nullopt;
    const size_t size = LeAt(bytes, at, 2);
    if (size == 0) return at + 2;
    // An item's size includes its own two size bytes, so 1 is impossible. Every accepted item thus
    // moves `at` forward and the loop ends.
    if (size < 2) return std::nullopt;
    at += size;
  }
}

}  // namespace

std::string CutAtCharacter(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // text[end] is the first byte left out; if it continues a character, that character started
  // earlier and is dropped whole. With limit 1, the two bytes C3 A9 give an empty string.
  size_t end = limit;
  // Back over continuation bytes to the start of the character that would be cut.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

std::string GuidList(const std::vector<GUID>& ids) {
  std::vector<GUID> once;
  for (const GUID& id : ids)
    if (std::find(once.begin(), once.end(), id) == once.end()) once.push_back(id);
  std::string bytes;
  // The count is that of the list without duplicates, so it matches the GUIDs that follow.
  PutLe(&bytes, once.size(), 4);
  for (const GUID& id : once) PutGuid(&bytes, id);
  return bytes;
}

std::optional<std::vector<GUID>> ReadGuidList(std::string_view bytes) {
  const std::optional<size_t> count = CountAt0(bytes);
  // CountAt0 has already required 4 bytes, so the subtraction cannot wrap. A block of 36 bytes has
  // room for (36 - 4) / 16 = 2 GUIDs. Dividing the size instead of multiplying the count also
  // avoids overflow, and the test bounds the reserve below.
  if (!count || *count > (bytes.size() - 4) / 16) return std::nullopt;
  std::vector<GUID> ids;
  ids.reserve(*count);
  for (size_t i = 0; i < *count; ++i) ids.push_back(GuidAt(bytes, 4 + 16 * i));
  return ids;
}

std::string Dword(DWORD value) {
  std::string bytes;
  PutLe(&bytes, value, 4);
  return bytes;
}

std::optional<DWORD> ReadDword(std::string_view bytes) {
  if (bytes.size() < 4) return std::nullopt;
  return static_cast<DWORD>(LeAt(bytes, 0, 4));
}

std::string Text(std::string_view text) {
  std::string bytes(text.substr(0, text.find('\0')));
  bytes.push_back('\0');
  return bytes;
}

std::string ReadText(std::string_view bytes) {
  return std::string(bytes.substr(0, bytes.find('\0')));
}

std::string ShellIdListArray(const std::vector<std::string>& itemLists) {
  // The header is the count and one offset for each list, the parent included. With one item it
  // takes 4 + 4 * 2 = 12 bytes, so the parent lies at 12 and, being 2 bytes long, is followed by
  // the item's list at 14.
  const size_t header = 4 + 4 * (itemLists.size() + 1);
  std::string lists(2, '\0');  // the desktop
  std::vector<size_t> offsets{header};
  for (const std::string& list : itemLists) {
    offsets.push_back(header + lists.size());
    lists += list;
  }
  std::string bytes;
  PutLe(&bytes, itemLists.size(), 4);
  for (size_t offset : offsets) PutLe(&bytes, offset, 4);
  return bytes + lists;
}

std::optional<std::vector<std::string>> ReadShellIdListArray(std::string_view bytes) {
  const std::optional<size_t> count = CountAt0(bytes);
  // Uses >= because there is one offset more than the count: a count of 1 needs two offsets, hence
  // at least 12 bytes.
  if (!count || *count >= (bytes.size() - 4) / 4) return std::nullopt;
  std::vector<std::string> lists;
  for (size_t i = 0; i <= *count; ++i) {
    const size_t at = LeAt(bytes, 4 + 4 * i, 4);
    const std::optional<size_t> end = IdListEnd(bytes, at);
    if (!end) return std::nullopt;
    // List 0 is the parent; it is checked like the others but not returned.
    if (i > 0) lists.emplace_back(bytes.substr(at, *end - at));
  }
  return lists;
}

std::string FileGroupDescriptor(const std::vector<VirtualFile>& files, size_t slots) {
  slots = std::max(slots, files.size());
  std::string bytes(kFileDescriptorSize * slots + 335, '\0');
  std::string head;
  PutLe(&head, files.size(), 4);
  bytes.replace(0, 4, head);
  for (size_t i = 0; i < files.size(); ++i) {
    std::string descriptor(kFileDescriptorSize, '\0');
    std::string flags, high, low;
    PutLe(&flags, kFileSizeValid, 4);
    PutLe(&high, files[i].size >> 32, 4);
    PutLe(&low, files[i].size & 0xFFFFFFFFu, 4);
    descriptor.replace(0, 4, flags);
    descriptor.replace(64, 4, high);
    descriptor.replace(68, 4, low);
    // One byte of the field stays free for the NUL, which the zero-filled descriptor already
    // supplies.
    const std::string name = CutAtCharacter(files[i].name, kFileNameField - 1);
    descriptor.replace(72, name.size(), name);
    bytes.replace(4 + kFileDescriptorSize * i, kFileDescriptorSize, descriptor);
  }
  return bytes;
}

std::optional<std::vector<VirtualFile>> ReadFileGroupDescriptor(std::string_view bytes) {
  const std::optional<size_t> count = CountAt0(bytes);
  if (!count || *count > (bytes.size() - 4) / kFileDescriptorSize) return std::nullopt;
  std::vector<VirtualFile> files;
  for (size_t i = 0; i < *count; ++i) {
    const std::string_view descriptor =
        bytes.substr(4 + kFileDescriptorSize * i, kFileDescriptorSize);
    const std::string_view field = descriptor.substr(72, kFileNameField);
    const size_t nul = field.find('\0');
    if (nul == std::string_view::npos) return std::nullopt;
    VirtualFile file{std::string(field.substr(0, nul)), 0};
    if (LeAt(descriptor, 0, 4) & kFileSizeValid)
      file.size = (LeAt(descriptor, 64, 4) << 32) | LeAt(descriptor, 68, 4);
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace TransferBytes
