// The byte layouts of the clipboard and drag formats that this system writes and reads
// (docs/formats/transfer-formats.md). Plain functions over bytes: writers give the exact block,
// readers check every count, offset and terminator against the bytes present and give nothing
// for a block that does not hold what it claims. The file lists of CF_HDROP are
// DropFilesBytes/FilesOfDropFiles (platform/ui/clipboard_formats.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/types.h"

namespace TransferBytes {

// "Pellin.CategorySet", "Pellin.ObjectSet", "Pellin.IdBag": a 32-bit count, then the 16-byte
// GUIDs in order. A GUID given twice is written once (at its first place), as a GUID list holds
// it.
std::string GuidList(const std::vector<GUID>& ids);
// The GUIDs of a list; nothing when the count is negative or more GUIDs are counted than the
// bytes hold. Bytes after the last counted GUID are not read.
std::optional<std::vector<GUID>> ReadGuidList(std::string_view bytes);

// "Preferred DropEffect", "Orvale Drag Context": one 32-bit value.
std::string Dword(DWORD value);
// Nothing for fewer than 4 bytes.
std::optional<DWORD> ReadDword(std::string_view bytes);

// "UniformResourceLocator", CF_TEXT as written: the UTF-8 text and a NUL.
std::string Text(std::string_view text);
// The text up to its first NUL; all of it when the NUL is missing.
std::string ReadText(std::string_view bytes);

// "Shell IDList Array": a 32-bit count n, n + 1 32-bit offsets from the start of the block, then
// the lists back to back: first the parent (always the desktop, an empty list), then the items'
// lists (platform/shell/item_id_lists.h) in order.
std::string ShellIdListArray(const std::vector<std::string>& itemLists);
// The items' lists (without the parent); nothing when the count or an offset points past the
// bytes, or a list has no terminator inside them.
std::optional<std::vector<std::string>> ReadShellIdListArray(std::string_view bytes);

// "FileGroupDescriptor": a 32-bit item count, then one 332-byte descriptor per item: flags
// (0x40, the size is valid), a class id, size and point, attributes, three times, the size high
// and low, then the file name in a 260-byte field ended by a NUL; unnamed fields are zero.
inline constexpr size_t kFileDescriptorSize = 332;
inline constexpr size_t kFileNameField = 260;
inline constexpr DWORD kFileSizeValid = 0x40;
struct VirtualFile {
  std::string name;  // at most 259 bytes are kept, cut at a character
  uint64_t size;
};
// The descriptors of the files in a zero-filled block of 332 x slots + 335 bytes (slots >= the
// number of files: the room for every file the group might have held).
std::string FileGroupDescriptor(const std::vector<VirtualFile>& files, size_t slots);
// The files a block describes; nothing when the count is negative, more descriptors are counted
// than the bytes hold, or a name has no NUL in its field. A size is 0 unless flagged valid.
std::optional<std::vector<VirtualFile>> ReadFileGroupDescriptor(std::string_view bytes);

// The first bytes of a UTF-8 text that fit in `limit` bytes, not cutting a character.
std::string CutAtCharacter(std::string_view text, size_t limit);

}  // namespace TransferBytes
