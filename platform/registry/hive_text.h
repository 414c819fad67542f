// The text form of a hive file (docs/formats/registry-hive.md).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/hive.h"

// The whole file for a hive, end marker included.
std::string FormatHive(const Hive& hive);

// The hive a file holds, or nothing when the file is cut short or malformed; `problem` then
// says where and what ("line 7: unknown escape").
std::optional<Hive> ParseHive(std::string_view text, std::string* problem);
