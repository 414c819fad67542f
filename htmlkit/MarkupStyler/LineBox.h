// LineBox: one line of words. Words are added left to right; when the line is finished its
// baseline is fixed, and the current paragraph places it on the page.
#pragma once

#include <algorithm>
#include <atomic>

#include "htmlkit/MarkupStyler/Element.h"

class Word;

class LineBox {
 public:
  LineBox(int atX, int atY, int availableWidth) : x(atX), y(atY), available(availableWidth) {}

  bool Empty() const { return firstWord == 0; }
  // Adds a word at the end of the line (its x offset, the line's width and extents).
  void Add(Word& word);
  // Takes in the last word's right overhang and fixes the baseline: top + height - largest
  // descent - 1. Once only.
  void Finish();
  // Moves the line (to a new page), keeping its baseline relative to its top.
  void MoveTo(int atX, int atY);

  std::atomic<LONG> refCount{0};
  int x, y;  // top-left corner
  int originX = 0, baseline = 0;
  int used = 0;        // width taken by its words
  int height = 0;      // the tallest word
  int leadingGap = 0;  // the gap before its first word, when a blank preceded it
  int pendingRightOverhang = 0;
  int descent = 0, ascent = 0;
  int available;
  bool moved = false;  // placed on a page begun for it
  int firstWord = 0, lastWord = 0;
  bool finished = false;
  bool placed = false;
};

using LinePtr = Counted<LineBox>;
