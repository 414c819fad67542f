// The names of a clipping folder and of the files in it: folder names made from page titles and
// object names, file names taken from the addresses of a page's sources, and the checks that keep
// every such name one plain entry of its folder.
#pragma once

#include <string>
#include <string_view>

namespace ClippingNames {

// A folder name made of any text: '/' becomes '\', white space is trimmed at both ends, then
// each of . \ : ! / ? * " < > | and every control character becomes '_'. May be empty.
std::string ValidFolderName(std::string_view text);

// The name cut to what a folder name may hold with room for a counter (at most 200 bytes, never
// in the middle of a character).
std::string FitFolderName(std::string_view name);

// Whether the name is one plain entry of a folder: not empty, not "." or "..", no '/', no NUL or
// other control character. Stored and outside names are checked with it before any use.
bool IsPlainName(std::string_view name);

// The file name for a copy of the source at `url`: the address cut before its first '?' (else
// before its first '&') and before a '#', its last path component, %-escapes decoded; then '/',
// '\' and control characters become '_'. Empty when that leaves nothing or only "." or "..".
std::string SourceFileName(std::string_view url);

// The n-th alternative of a taken name (n from 1): folders "name-n"; files "stem-n.ext" (the
// extension kept, so that the copy opens as what it is; a name without one gets "name-n").
std::string NumberedFolderName(std::string_view name, int n);
std::string NumberedFileName(std::string_view name, int n);

// The reference a page uses for a file of its clipping folder: the name as a relative URL,
// every byte but letters, digits and "-._~!$&'()*+,;=@" percent-encoded.
std::string ReferenceTo(std::string_view name);

// The first `count` characters of UTF-8 text (never a part of a character).
std::string FirstCharacters(std::string_view text, size_t count);

}  // namespace ClippingNames
