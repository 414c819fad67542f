/*
 * Sets words side by side on one line and fixes its baseline once the last is in.
 */
#include "htmlkit/MarkupStyler/LineBox.h"

#include "htmlkit/MarkupStyler/Word.h"

void LineBox::Add(Word& word) {
  if (Empty()) {
    word.xOffset = 0;
    used = word.width + word.leftOverhang;
    firstWord = word.number;
    leadingGap = word.precededByBlank ? word.gapWidth : 0;
  } else {
    word.xOffset = used + (word.precededByBlank ? word.gapWidth : 0);
    used = word.xOffset + word.width;
  }
  // Only the last word's overhang counts, so each word replaces it until Finish adds it.
  pendingRightOverhang = word.rightOverhang;
  height = std::max(height, word.height);
  ascent = std::max(ascent, word.ascent);
  descent = std::max(descent, word.descent);
  lastWord = word.number;
}

void LineBox::Finish() {
  if (finished) return;
  used += pendingRightOverhang;
  pendingRightOverhang = 0;
  originX = x;
  // With y 100, height 20 and descent 4 the baseline is 115.
  baseline = y + height - descent - 1;
  finished = true;
}

void LineBox::MoveTo(int atX, int atY) {
  x = atX;
  y = atY;
  if (finished) {
    originX = x;
    baseline = y + height - descent - 1;
  }
}
