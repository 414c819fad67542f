// Where a line of a message may break inside a run of text without blanks (a path, an address),
// so that a box narrower than the run shows it whole, wrapped, instead of cutting it off.
#pragma once

#include <string_view>
#include <vector>

// Whether the places after separators are among the breaks, or only counted as places where the
// drawing breaks lines of its own accord.
enum class SeparatorBreaks { kListed, kDrawnAnyway };

// Byte offsets into the UTF-8 text, ascending, before which a line may break: after each "/" or
// "\" that is neither the first nor the last character of its run, and between every two
// characters of a piece (a run, or the part of it between two such places) that is longer than
// `longest` characters, so that words of ordinary length stay whole. A character here is what a
// reader takes for one: a grapheme cluster (a letter with its combining accents, an emoji joiner
// sequence, a flag, a Hangul syllable of jamo), never cut. Never at a blank (lines break there
// anyway). `cuts`, ascending, are offsets where a run ends though no blank is there (a tag between
// two texts); a cut inside a character ends the run after it.
std::vector<size_t> BreaksInLongRuns(std::string_view text, size_t longest,
                                     SeparatorBreaks separators = SeparatorBreaks::kListed,
                                     const std::vector<size_t>& cuts = {});
