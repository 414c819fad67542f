// The one form in which file paths are stored and looked up in the paths index, so that the same
// file always finds the same object. On this platform there are no mapped drives and no short
// names: the universal form of a path is its absolute, lexically normalised form.
#pragma once

#include <string>
#include <string_view>

namespace corekinds {

// A relative path is taken from the current folder; "." and ".." are resolved by the text alone
// (symbolic links are kept as given, never followed), doubled separators and a trailing separator
// are dropped. The empty path stays empty. Examples:
//   "/home/u//clips/./a/../b.html"  ->  "/home/u/clips/b.html"
//   "/a/b/"                         ->  "/a/b"
//   "/.."                           ->  "/"
std::string UniversalPath(std::string_view path);

}  // namespace corekinds
