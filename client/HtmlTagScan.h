// HtmlTagScan: where tags, comments and raw-text elements of clipped HTML end, read as a browser's
// tokenizer reads them, for the one-pass operations of HtmlClipText. Positions are byte indexes;
// std::string_view::npos means the construct runs to the end of the text.
#pragma once

#include <cstddef>
#include <string_view>

namespace HtmlTagScan {

// Whether a start tag of that lower-case name stands at `at`: "<", the name in any case, and
// white space, "/" or ">" (so "<script" at the very end of the text is no tag yet).
bool StartTagAt(std::string_view text, size_t at, std::string_view name);

// The position just after the ">" of the tag (start or end tag) at `at`: quoted attribute values,
// in double or single quotes, may hold ">".
size_t TagEnd(std::string_view text, size_t at);

// The position just after the comment ("<!--" ... "-->", "<!-->" included) at `at`.
size_t CommentEnd(std::string_view text, size_t at);

// The position just after the end tag of a raw-text element (script, style) of that lower-case
// name whose body begins at `body`: the body runs to the first "</" and the name in any case
// followed by white space, "/" or ">", whatever it holds ("<script" included).
size_t RawTextEnd(std::string_view text, size_t body, std::string_view name);

}  // namespace HtmlTagScan
