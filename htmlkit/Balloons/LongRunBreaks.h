// Long runs of a message's text without blanks (a path, an address) made breakable, so that a run
// wider than the box is wrapped instead of cut off at the box's edge.
#pragma once

#include <string>
#include <string_view>

// The HTML with an empty "wbr" element at each place where BreaksInLongRuns lets a line break in
// the text between tags (the formatter keeps an element it does not know between two words, joined
// without a gap, and breaks the line there only when it must). Markup is read as the formatter
// reads it, not as a browser does (a tag or a comment ends at its first ">"), so that no break
// lands inside what the formatter takes for a tag; markup, character references and the content
// of style and script elements are kept whole.
std::string WithBreaksInLongRuns(std::string_view html, size_t longest);
