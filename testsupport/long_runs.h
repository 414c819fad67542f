// Long runs of text without blanks whose characters, as a reader sees them, are more than one
// code point (letters with combining accents, emoji joiner sequences, flags, Hangul syllables
// of jamo, variation selectors), for the tests of the places where message boxes break such
// runs; and the test of whether a place lies between two such characters. Header-only; the test
// links Qt.
#pragma once

#include <QString>
#include <QTextBoundaryFinder>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::testing {

struct LongRun {
  const char* name;
  std::string text;
};

inline std::string Repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

inline std::vector<LongRun> LongRuns() {
  return {
      {"a file name with decomposed accents",
       "/home/ann/Documents/Ve\u0301ronique-Lefe\u0300vre-re\u0301sume\u0301s-de\u0301taille"
       "\u0301s-premie\u0300re-e\u0301bauche.odt"},
      {"letters with stacked accents",
       Repeated("a\u0301\u0323e\u0302\u0303o\u0308\u0304u\u030A\u0301", 10)},
      {"emoji joiner sequences and modifiers",
       Repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"  // family
                "\U0001F469\U0001F3FD\u200D\U0001F4BB"                        // technologist
                "\U0001F3F3\uFE0F\u200D\U0001F308"                            // rainbow flag
                "\U0001F44D\U0001F3FD",                                       // thumbs up
                10)},
      {"flags, an odd number of regional indicators",
       Repeated("\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EF\U0001F1F5", 12) + "\U0001F1EB"},
      {"Hangul syllables of jamo", Repeated("\u1112\u1161\u11AB\u1100\u1173\u11AF", 20)},
      {"variation selectors", Repeated("\u2764\uFE0F\u845B\U000E0100", 20)},
  };
}

// Whether the place before text[at] (UTF-16) lies between two grapheme clusters.
inline bool AtGraphemeBoundary(const QString& text, qsizetype at) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(at);
  return finder.isAtBoundary();
}

// The same for the place before utf8[at], which must start a character.
inline bool AtGraphemeBoundary(const std::string& utf8, size_t at) {
  return AtGraphemeBoundary(QString::fromStdString(utf8),
                            QString::fromStdString(utf8.substr(0, at)).size());
}

}  // namespace tamsel::testing
