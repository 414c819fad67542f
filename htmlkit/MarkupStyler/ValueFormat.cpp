/*
 * Formats a double through a printf pattern and turns a broken-down local time into date and clock
 * texts. FormatNumber hands a pattern to snprintf only after IsNumberFormat has walked it and
 * counted exactly one floating-point conversion, so the one argument passed always matches. The
 * time functions leave names and padding to strftime and add day and hour themselves, without
 * leading zeros.
 */
#include "htmlkit/MarkupStyler/ValueFormat.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// The length of the conversion starting at format[i] == '%', 0 when it is not an accepted one.
size_t ConversionLength(std::string_view format, size_t i) {
  size_t j = i + 1;
  while (j < format.size() && std::strchr("-+ 0#", format[j])) ++j;
  // Reads up to three digits so that a third is seen and refused: "%999f" gives 0, "%99f" gives 4.
  size_t digits = 0;
  while (j < format.size() && IsDigitChar(format[j]) && digits < 3) ++j, ++digits;
  if (digits > 2) return 0;
  if (j < format.size() && format[j] == '.') {
    ++j;
    digits = 0;
    while (j < format.size() && IsDigitChar(format[j]) && digits < 3) ++j, ++digits;
    if (digits > 2) return 0;
  }
  if (j >= format.size() || !std::strchr("fFeEgG", format[j])) return 0;
  return j + 1 - i;
}

}  // namespace

bool IsNumberFormat(std::string_view format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t length = ConversionLength(format, i);
    if (length == 0) return false;
    ++conversions;
    // The loop's own ++i makes up the last character.
    i += length - 1;
  }
  return conversions == 1;
}

std::optional<std::string> FormatNumber(std::string_view format, double value) {
  if (!IsNumberFormat(format)) return std::nullopt;
  std::string pattern(format);
  int length = std::snprintf(nullptr, 0, pattern.c_str(), value);  // NOLINT: checked above
  if (length < 0) return std::nullopt;
  // One byte more for the terminator snprintf writes; the resize cuts it off again.
  std::string out(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(out.data(), out.size(), pattern.c_str(), value);  // NOLINT: checked above
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string LongDate(const std::tm& local) {
  char week[32], month[32], year[16];
  std::strftime(week, sizeof week, "%A", &local);
  std::strftime(month, sizeof month, "%B", &local);
  std::strftime(year, sizeof year, "%Y", &local);
  return std::string(week) + ", " + month + " " + std::to_string(local.tm_mday) + ", " + year;
}

std::string ClockTime(const std::tm& local) {
  // Hours 0 and 12 both become 12, and 15 becomes 3.
  int hour = local.tm_hour % 12;
  if (hour == 0) hour = 12;
  char rest[32];
  std::strftime(rest, sizeof rest, ":%M:%S %p", &local);
  return std::to_string(hour) + rest;
}
