// The texts a csub element computes: numbers in a chosen format, the date and the time.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Whether a number format is one csub accepts: literal text, "%%", and exactly one conversion
// of a double, "%" [flags -+ 0#] [width up to 2 digits] ["." precision up to 2 digits] and one
// of f F e E g G. Nothing else of printf is ever expanded.
bool IsNumberFormat(std::string_view format);
// The number in an accepted format; nothing for a format that is not accepted.
std::optional<std::string> FormatNumber(std::string_view format, double value);
// "Monday, March 5, 2024" and "3:07:09 PM" for a local time.
std::string LongDate(const std::tm& local);
std::string ClockTime(const std::tm& local);
