// The component files of an installation: the shared libraries in its library folder.
#pragma once

#include <string>
#include <vector>

namespace tamsel::setup {

// Every regular file named "*.so" directly in the folder, as full paths sorted by name; empty when
// the folder cannot be read.
std::vector<std::string> ComponentFiles(const std::string& folder);

}  // namespace tamsel::setup
