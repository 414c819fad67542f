// The encoding of a web page's bytes as a browser finds it, and the page's text in UTF-8: a
// byte-order mark first (UTF-8, UTF-16LE, UTF-16BE), else the label that a meta element declares,
// as a browser's prescan of the first 1024 bytes finds it, read through the Encoding standard's
// labels ("latin1" and "ascii" are Windows-1252; a declared UTF-16 reads as UTF-8), else UTF-8.
#pragma once

#include <string>
#include <string_view>

// The label of the encoding that a page's meta element declares, as a browser's prescan of the
// first 1024 bytes finds it (lower-cased, blanks trimmed); empty when it declares none.
std::string DeclaredEncodingLabel(std::string_view page);

// The name of the encoding that a label stands for ("windows-1252" for "latin1", "replacement"
// for "iso-2022-kr"); empty for a label the Encoding standard does not know. Blanks around the
// label and the case of its letters do not count.
std::string_view EncodingOfLabel(std::string_view label);

// The page's text in UTF-8, as a browser decodes its bytes (see above): a view of the page itself,
// without its byte-order mark, where the bytes read as they are (UTF-8, or ASCII in an encoding
// that keeps ASCII), else a view of `decoded`, which receives the decoded text. Bytes that the
// encoding does not decode become U+FFFD; a page in the replacement encoding is one U+FFFD. An
// encoding that the C library cannot decode leaves the bytes as they are.
std::string_view PageTextUtf8(std::string_view page, std::string& decoded);
