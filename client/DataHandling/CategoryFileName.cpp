/*
 * Makes a file name from a category name: outer blanks are trimmed, unsafe bytes become
 * underscores, and empty or device names are altered before the length is cut. For example, " A/B:
 * C " gives "A_B_ C.category".
 */
#include "client/DataHandling/CategoryFileName.h"

#include <cstring>

#include "client/DataHandling/TransferBytes.h"
#include "platform/base/unicode.h"

namespace DataExport {

namespace {

constexpr std::string_view kExtension = ".category";
constexpr size_t kMaxFileName = 255;

bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsReservedDeviceName(const std::string& name) {
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* device : kDevices)
    if (EqualsNoCase(name, device)) return true;
  if (name.size() == 4 && name[3] >= '1' && name[3] <= '9')
    return EqualsNoCase(name.substr(0, 3), "COM") || EqualsNoCase(name.substr(0, 3), "LPT");
  return false;
}

}  // namespace

std::string CategoryFileName(std::string_view categoryName) {
  size_t begin = 0;
  size_t end = categoryName.size();
  while (begin < end && IsBlank(static_cast<unsigned char>(categoryName[begin]))) ++begin;
  while (end > begin && IsBlank(static_cast<unsigned char>(categoryName[end - 1]))) --end;
  std::string safe;
  for (unsigned char c : categoryName.substr(begin, end - begin)) {
    // Bytes from 0x80 up pass unchanged, so UTF-8 text survives. A zero byte is caught by the
    // first test.
    const bool unsafe = c < 0x20 || c == 0x7F || std::strchr("/.\\:!?*<>|\"", c) != nullptr;
    safe.push_back(unsafe ? '_' : static_cast<char>(c));
  }
  if (safe.empty()) safe = "_";
  // Dots are already replaced, so comparing the whole name is enough: "con" becomes "con_".
  if (IsReservedDeviceName(safe)) safe += "_";
  // The extension takes 9 of the 255, leaving 246 for the stem.
  return TransferBytes::CutAtCharacter(safe, kMaxFileName - kExtension.size()) +
         std::string(kExtension);
}

}  // namespace DataExport
