// The size text of the management dialog: a byte count in bytes, KB, MB or GB, with its digits
// grouped by commas.
#pragma once

#include <cstdint>
#include <string>

// Commas in the first run of digits, before every digit that has a multiple of three digits after
// it within the run ("1234.5" gives "1,234.5"); the rest of the text is kept.
std::string GroupDigits(const std::string& number);

// Above 2^30 bytes the size in GB, above 2^20 in MB, above 1024 in KB, each with `decimals`
// decimals and no blank ("1.5KB", "3.0GB"); otherwise the bytes ("1,024 bytes").
std::string SizeText(uint64_t bytes, int decimals);
