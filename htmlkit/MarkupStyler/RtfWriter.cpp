/*
 * Builds an RTF document from a body that was written earlier and the lists of fonts, colours and
 * styles gathered along the way. Codes in the body refer to those lists by position, so entries
 * may be appended but never moved or removed. Finish works on the lists without changing them, so
 * it can be called again after more text is added.
 */
#include "htmlkit/MarkupStyler/RtfWriter.h"

#include <algorithm>
#include <cstdio>

#include "htmlkit/MarkupStyler/StyleSheet.h"
#include "platform/base/unicode.h"

namespace {

// A linear search that keeps first-use order, so a number already written into the body stays
// right as the list grows.
template <class T, class V>
int IndexIn(std::vector<T>& list, const V& value) {
  auto found = std::find(list.begin(), list.end(), value);
  if (found != list.end()) return static_cast<int>(found - list.begin());
  list.emplace_back(value);
  return static_cast<int>(list.size() - 1);
}

void AppendColour(std::string* out, COLORREF colour) {
  *out += "\\red" + std::to_string(GetRValue(colour)) + "\\green" +
          std::to_string(GetGValue(colour)) + "\\blue" + std::to_string(GetBValue(colour)) + ";";
}

bool IsDigitOrSign(char c) { return (c >= '0' && c <= '9') || c == '-'; }

void AppendUnicode(std::string* out, char32_t unit) {
  // \u takes a signed 16-bit number; a "?" written as \'3f stands in for readers without
  // Unicode (one character, as \uc1 says).
  *out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(unit))) + "\\'3f";
}

}  // namespace

void AppendRtfText(std::string* out, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    unsigned char byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      ++i;
      if (byte == '\\' || byte == '{' || byte == '}') {
        out->push_back('\\');
        out->push_back(static_cast<char>(byte));
      } else if (byte < 0x20 || byte == 0x7F) {
        char hex[8];
        // Raw line breaks are ignored by RTF readers, so control characters go out as hex: a
        // newline becomes \'0a.
        std::snprintf(hex, sizeof hex, "\\'%02x", byte);
        out->append(hex);
      } else {
        out->push_back(static_cast<char>(byte));
      }
      continue;
    }
    char32_t code = NextCodePoint(utf8, &i);
    if (code >= 0x10000) {
      // Characters beyond 16 bits go out as a surrogate pair. U+1F600 leaves 0xF600, which splits
      // into 0xD83D and 0xDE00 and is written as the signed numbers -10179 and -8704.
      code -= 0x10000;
      AppendUnicode(out, 0xD800 + (code >> 10));
      AppendUnicode(out, 0xDC00 + (code & 0x3FF));
    } else {
      AppendUnicode(out, code);
    }
  }
}

void RtfWriter::Text(std::string_view utf8) { AppendRtfText(&body_, utf8); }

int RtfWriter::FontIndex(std::string_view face) { return IndexIn(fonts_, std::string(face)); }
int RtfWriter::ColourIndex(COLORREF colour) { return IndexIn(colours_, colour); }
int RtfWriter::StyleIndex(std::string_view name) { return IndexIn(styles_, std::string(name)); }

std::string RtfWriter::Finish(const StyleSheet& sheet) const {
  std::string out = "{\\rtf1\\ansi\\deff0";
  // Style entries may name fonts; they are listed before the font table is written.
  std::vector<std::string> fonts = fonts_;
  // Built first but written after the font table. Fonts found here are appended to the copy behind
  // those of the body, whose numbers therefore still hold.
  std::string styleTable;
  if (!styles_.empty()) {
    styleTable = "{\\stylesheet";
    for (size_t i = 0; i < styles_.size(); ++i) {
      const Style* style = sheet.Lookup(styles_[i]);
      // A style missing from the sheet is left out, yet the others keep their list position as
      // number, so the body's references still match.
      if (!style) continue;
      styleTable += "{\\s" + std::to_string(i);
      if (style->flags & kStyleAlignment) {
        static const char* const kAlign[] = {"\\ql ", "\\qc ", "\\qr "};
        // Values outside the table are pulled to its ends: 5 is written as \qr, -1 as \ql.
        styleTable += kAlign[std::clamp<LONG>(style->alignment, 0, 2)];
      }
      if (style->flags & kStyleColour) AppendColour(&styleTable, style->colour);
      if ((style->flags & kStyleWeight) && style->font.lfWeight > 399) styleTable += "\\b";
      if ((style->flags & kStyleItalic) && style->font.lfItalic) styleTable += "\\i";
      if ((style->flags & kStyleUnderline) && style->font.lfUnderline) styleTable += "\\ul";
      if ((style->flags & kStyleStrikeOut) && style->font.lfStrikeOut) styleTable += "\\strike";
      if (style->flags & kStyleFace)
        styleTable += "\\f" + std::to_string(IndexIn(fonts, std::string(style->font.lfFaceName)));
      styleTable += ";}";
    }
    styleTable += "}";
  }
  if (!fonts.empty()) {
    out += "{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
      // Without the blank added below, font 0 named "3D" would read as \f03 followed by "D".
      out += "{\\f" + std::to_string(i);
      // A name that a number's digits or its delimiter would swallow gets a blank first.
      if (!fonts[i].empty() && (IsDigitOrSign(fonts[i][0]) || fonts[i][0] == ' ')) out += " ";
      AppendRtfText(&out, fonts[i]);
      out += ";}";
    }
    out += "}";
  }
  if (!colours_.empty()) {
    out += "{\\colortbl";
    for (COLORREF colour : colours_) AppendColour(&out, colour);
    out += "}";
  }
  out += styleTable;
  out += body_;
  out += "}";
  return out;
}
