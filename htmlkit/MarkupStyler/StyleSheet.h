// The style sheet of a document: named styles that give paragraph tags their font, colours,
// indents and alignment. Every style name also works as a tag name; "p", "h1", "h2" and "h3"
// are installed by default at every load. The sheet belongs to the formatter object and is
// never emptied while it lives.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/ui/draw/gdi.h"

// Which fields of a style are in force.
enum StyleFlag : DWORD {
  kStyleLeftIndent = 0x1,
  kStyleRightIndent = 0x2,
  kStyleAlignment = 0x4,
  kStyleColour = 0x8,
  kStyleBackground = 0x10,
  kStyleSize = 0x20,
  kStyleWeight = 0x200,
  kStyleItalic = 0x400,
  kStyleUnderline = 0x800,
  kStyleStrikeOut = 0x1000,
  kStyleFace = 0x40000,
};

struct Style {
  std::string name;
  LONG defined = 1;  // a style with 0 is not a tag name
  DWORD flags = 0;
  COLORREF colour = 0;
  COLORREF background = 0;
  LONG leftIndent = 0;   // pixels
  LONG rightIndent = 0;  // pixels
  LONG alignment = 0;    // 0 left, 1 centre, 2 right
  LOGFONT font{};        // lfHeight in points
};

class StyleSheet {
 public:
  // The style stored under the name (compared in lower case), or NULL.
  const Style* Lookup(std::string_view name) const;
  // Stores the style under its lower-cased name; a style already there takes its values.
  void Insert(const Style& style);
  // (Re)installs "p", "h1", "h2" and "h3" with their default values.
  void InstallDefaults();
  // Applies a sheet's text: rules of the form `selector { property: value ...; ... }`.
  void Parse(std::string_view text);
  // One property of a rule (font, font-*, color); others are ignored.
  static void ApplyProperty(Style* style, std::string_view property, std::string_view value);

 private:
  std::unordered_map<std::string, Style> styles_;
};

// "rrggbb" or the short "rgb" of hexadecimal digits; nothing for anything else.
std::optional<COLORREF> ParseHexColour(std::string_view digits);
// A colour written "#rrggbb", "#rgb" or as the bare digits; nothing for anything else.
std::optional<COLORREF> ParseColourValue(std::string_view value);
// The sixteen HTML colour names, in any case.
std::optional<COLORREF> ColourByName(std::string_view name);
// The weight words (bold, light, ...), in any case.
std::optional<LONG> WeightByWord(std::string_view word);
// Copies a face name into a LOGFONT, cut at a character boundary to fit.
void SetFaceName(LOGFONT* font, std::string_view face);
