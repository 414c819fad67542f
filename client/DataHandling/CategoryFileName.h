// The name of the virtual file that offers a category (its profile, a ".category" file) to file
// managers and other programs.
#pragma once

#include <string>
#include <string_view>

namespace DataExport {

// "<safe name>.category": the category's name with leading and trailing white space removed,
// each of the characters / . \ : ! ? * < > | " and every control character replaced by "_"; a
// name reserved for devices on common file systems (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, case
// ignored) gets a "_" appended, and an empty name becomes "_". The safe name is cut at a
// character so that the whole file name fits in 255 bytes.
//   "News/Web: 2003"  ->  "News_Web_ 2003.category"
std::string CategoryFileName(std::string_view categoryName);

}  // namespace DataExport
