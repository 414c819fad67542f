// Long runs of a message's text without blanks (a path, an address) made breakable, so that a run
// wider than the box is wrapped instead of cut off at the box's edge.
#pragma once

#include <string>
#include <string_view>

// The HTML with an empty "wbr" element at each place where BreaksInLongRuns lets a line break in
// the text as the formatter reads it (the formatter keeps an element it does not know between two
// words, joined without a gap, and breaks the line there only when it must). The markup is read
// by the formatter's own reading (MarkupReading.h), so no break lands inside what the formatter
// takes for a tag, a quoted attribute value, a comment or a character reference, and every break
// lies between two characters as a reader sees them (grapheme clusters, whatever tags and
// references they are written with). A tag ends a run.
std::string WithBreaksInLongRuns(std::string_view html, size_t longest);
