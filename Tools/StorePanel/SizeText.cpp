/*
 * Formats a byte count for display: SizeText picks the unit and prints the number, and GroupDigits
 * then puts in the commas, leaving sign, decimals and unit alone.
 */
#include "Tools/StorePanel/SizeText.h"

#include <cstdio>

std::string GroupDigits(const std::string& number) {
  const size_t begin = number.find_first_of("0123456789");
  if (begin == std::string::npos) return number;
  size_t end = number.find_first_not_of("0123456789", begin);
  if (end == std::string::npos) end = number.size();
  std::string grouped = number.substr(0, begin);
  for (size_t at = begin; at < end; ++at) {
    // Without the first test "123" would become ",123". For "1234567" commas go in where 6 and 3
    // digits remain, giving "1,234,567".
    if (at > begin && (end - at) % 3 == 0) grouped += ',';
    grouped += number[at];
  }
  return grouped + number.substr(end);
}

std::string SizeText(uint64_t bytes, int decimals) {
  constexpr uint64_t kKilo = 1024;
  constexpr uint64_t kMega = kKilo * 1024;
  constexpr uint64_t kGiga = kMega * 1024;
  const char* unit = nullptr;
  double scaled = 0;
  // The limits themselves belong to the smaller unit: with one decimal, 1048576 bytes give
  // "1,024.0KB".
  if (bytes > kGiga) {
    scaled = static_cast<double>(bytes) / kGiga;
    unit = "GB";
  } else if (bytes > kMega) {
    scaled = static_cast<double>(bytes) / kMega;
    unit = "MB";
  } else if (bytes > kKilo) {
    scaled = static_cast<double>(bytes) / kKilo;
    unit = "KB";
  }
  char number[64];
  if (!unit) {
    std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(bytes));
    return GroupDigits(number) + " bytes";
  }
  std::snprintf(number, sizeof number, "%.*f", decimals, scaled);
  return GroupDigits(number) + unit;
}
