/*
 * Turns the text of a style sheet into named styles and reads the colours, weights and face names
 * they use. Parse pulls tokens from a SheetScanner, builds each rule in a local Style and hands
 * every value to ApplyProperty, which changes a field and sets its flag; Insert then stores the
 * result. A new style starts as a copy of "p", so InstallDefaults has to run before Parse for new
 * names to inherit its font. Lookup and Insert both lower-case the name, which makes selectors
 * independent of case.
 */
#include "htmlkit/MarkupStyler/StyleSheet.h"

#include <cstring>

#include "htmlkit/MarkupStyler/MarkupInput.h"
#include "platform/base/unicode.h"

namespace {

struct NamedColour {
  const char* name;
  COLORREF colour;
};

// COLORREF keeps red in the lowest byte (0xBBGGRR), so "red" is 0x0000FF and "blue" 0xFF0000, the
// reverse of the HTML notation.
constexpr NamedColour kColours[] = {
    {"aqua", 0xFFFF00},   {"black", 0x000000}, {"blue", 0xFF0000},   {"fuchsia", 0xFF00FF},
    {"gray", 0x808080},   {"green", 0x008000}, {"lime", 0x00FF00},   {"maroon", 0x000080},
    {"navy", 0x800000},   {"olive", 0x008080}, {"purple", 0x800080}, {"red", 0x0000FF},
    {"silver", 0xC0C0C0}, {"teal", 0x808000},  {"white", 0xFFFFFF},  {"yellow", 0x00FFFF},
};

struct WeightWord {
  const char* word;
  LONG weight;
};

constexpr WeightWord kWeights[] = {
    {"bold", 700},   {"extra-light", 200}, {"light", 300},      {"demi-light", 300},
    {"medium", 500}, {"demi-bold", 600},   {"extra-bold", 800},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Style DefaultStyle(const char* name, const char* face, LONG points, LONG weight, bool italic,
                   COLORREF colour, DWORD flags) {
  Style style;
  style.name = name;
  style.flags = flags;
  style.colour = colour;
  style.font.lfHeight = points;
  style.font.lfWeight = weight;
  style.font.lfItalic = italic ? 1 : 0;
  SetFaceName(&style.font, face);
  return style;
}

// The scanner of a sheet's text: tokens end, outside double quotes, at NUL, ':', ';', '{', '}' or
// a blank; the character that ended a token is its delimiter (consumed unless NUL), and the
// blanks after it are skipped.
class SheetScanner {
 public:
  explicit SheetScanner(std::string_view text) : text_(text) {}

  char Current() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  char Delimiter() const { return delimiter_; }
  void SkipBlanks() {
    while (IsBlank(Current())) ++pos_;
  }
  // Passes every character that is neither a letter, a digit nor a closing brace.
  void SkipToWord() {
    while (Current() != '\0' && !IsLetterOrDigit(Current()) && Current() != '}') ++pos_;
  }
  // Quotes stay in the token, and blanks and delimiters between them do not end it. For `h1 {` it
  // returns "h1" with a blank as delimiter and stops at the brace. At a delimiter it returns an
  // empty token but still consumes that character, so repeated calls move on until NUL.
  std::string Token() {
    std::string token;
    bool quoted = false;
    char c;
    while ((c = Current()) != '\0') {
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && (c == ':' || c == ';' || c == '{' || c == '}' || IsBlank(c))) {
        break;
      }
      token.push_back(c);
      ++pos_;
    }
    delimiter_ = c;
    if (c != '\0') ++pos_;
    SkipBlanks();
    return token;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  char delimiter_ = '\0';
};

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

std::optional<COLORREF> ParseHexColour(std::string_view digits) {
  int values[6];
  // Checked before the loop, so that values is never overrun.
  if (digits.size() != 6 && digits.size() != 3) return std::nullopt;
  for (size_t i = 0; i < digits.size(); ++i) {
    values[i] = HexDigit(digits[i]);
    if (values[i] < 0) return std::nullopt;
  }
  // Times 17 doubles a digit: "f80" gives 255, 136, 0, the same as "ff8800".
  if (digits.size() == 3)
    return RGB(static_cast<BYTE>(values[0] * 17), static_cast<BYTE>(values[1] * 17),
               static_cast<BYTE>(values[2] * 17));
  return RGB(static_cast<BYTE>(values[0] * 16 + values[1]),
             static_cast<BYTE>(values[2] * 16 + values[3]),
             static_cast<BYTE>(values[4] * 16 + values[5]));
}

std::optional<COLORREF> ParseColourValue(std::string_view value) {
  if (!value.empty() && value[0] == '#') value.remove_prefix(1);
  return ParseHexColour(value);
}

std::optional<COLORREF> ColourByName(std::string_view name) {
  for (const NamedColour& c : kColours)
    if (EqualsNoCase(name, c.name)) return c.colour;
  return std::nullopt;
}

std::optional<LONG> WeightByWord(std::string_view word) {
  for (const WeightWord& w : kWeights)
    if (EqualsNoCase(word, w.word)) return w.weight;
  return std::nullopt;
}

void SetFaceName(LOGFONT* font, std::string_view face) {
  // One byte is kept for the terminating zero, which the memset below supplies.
  size_t length = std::min(face.size(), static_cast<size_t>(LF_FACESIZE - 1));
  // Back off to the start of a UTF-8 character.
  while (length > 0 && length < face.size() &&
         (static_cast<unsigned char>(face[length]) & 0xC0) == 0x80)
    --length;
  std::memset(font->lfFaceName, 0, LF_FACESIZE);
  std::memcpy(font->lfFaceName, face.data(), length);
}

// The pointer leads into the map: a later Insert under the same name changes what it shows.
const Style* StyleSheet::Lookup(std::string_view name) const {
  auto found = styles_.find(ToLowerAscii(name));
  return found == styles_.end() ? nullptr : &found->second;
}

void StyleSheet::Insert(const Style& style) { styles_[ToLowerAscii(style.name)] = style; }

// Resets just these four names; other styles stay as they are. The flags 0x40220 are face, weight
// and size, and 0x40620 adds italic; "p" has values but marks none as in force.
void StyleSheet::InstallDefaults() {
  Insert(DefaultStyle("p", "Times New Roman", 11, 400, false, 0x646464, 0));
  Insert(DefaultStyle("h1", "Times New Roman", 22, 700, false, 0, 0x40220));
  Insert(DefaultStyle("h2", "Verdana", 15, 400, true, 0, 0x40620));
  Insert(DefaultStyle("h3", "Arial", 12, 700, false, 0x787878, 0x40220));
}

void StyleSheet::Parse(std::string_view text) {
  SheetScanner scan(text);
  while (scan.Current() != '\0') {
    scan.SkipBlanks();
    if (scan.Current() == '\0') break;
    std::string selector = scan.Token();
    Style style;
    bool known = false;
    if (const Style* existing = Lookup(selector)) {
      // Works on a copy, so a second rule for a name adds to the first and the stored style
      // changes only at Insert.
      style = *existing;
      known = true;
    } else {
      // Takes "p" as it is now; a later rule for "p" does not reach this style.
      if (const Style* p = Lookup("p")) style = *p;
      style.name = selector;
      style.defined = 1;
    }
    // Passes the opening brace when a blank ended the selector, but stops at a closing one, so
    // that an empty rule is seen as ended.
    scan.SkipToWord();
    while (scan.Delimiter() != '}' && scan.Delimiter() != '\0') {
      // After a last `;` the closing brace is still unread. Token consumes it, or the next rule
      // would start with it.
      if (scan.Current() == '}' || scan.Current() == '\0') {
        scan.Token();  // the rule's end
        break;
      }
      std::string property = scan.Token();
      scan.SkipBlanks();
      // One property may carry several values, each applied by itself: `font: bold 12 "Arial";`
      // sets weight, size and face in three rounds. In `red }` the blank ends the value, and the
      // next round yields an empty one with the brace as delimiter.
      while (scan.Delimiter() != ';' && scan.Delimiter() != '}' && scan.Delimiter() != '\0') {
        scan.SkipBlanks();
        std::string value = scan.Token();
        std::string_view v = value;
        if (!v.empty() && v.front() == '"') v.remove_prefix(1);
        if (!v.empty() && v.back() == '"') v.remove_suffix(1);
        ApplyProperty(&style, property, v);
      }
    }
    if (!selector.empty() || known) Insert(style);
  }
}

void StyleSheet::ApplyProperty(Style* style, std::string_view property, std::string_view value) {
  std::string name = ToLowerAscii(property);
  // For any property with "font" in its name the value alone decides which field is set. Weight
  // words and "italic" are tried before the face, as they too begin with a letter. A face name
  // with blanks has to be quoted to arrive whole.
  if (Contains(name, "font")) {
    if (value.empty()) return;
    if (std::optional<LONG> weight = WeightByWord(value)) {
      style->font.lfWeight = *weight;
      style->flags |= kStyleWeight;
    } else if (EqualsNoCase(value, "italic")) {
      style->font.lfItalic = 1;
      style->flags |= kStyleItalic;
    } else if (IsDigit(value[0])) {
      LONG points = 0;
      // Reads the leading digits, so "12pt" gives 12; the bound stops the number before it can
      // overflow.
      for (size_t i = 0; i < value.size() && IsDigit(value[i]) && points < 10000; ++i)
        points = points * 10 + (value[i] - '0');
      style->font.lfHeight = points;
      style->flags |= kStyleSize;
    } else if (IsLetter(value[0])) {
      SetFaceName(&style->font, value);
      style->flags |= kStyleFace;
    }
  } else if (name == "color" && !value.empty()) {
    // In a sheet hexadecimal digits need the `#`; a malformed colour leaves the style unchanged.
    if (value[0] == '#') {
      if (std::optional<COLORREF> colour = ParseColourValue(value)) {
        style->colour = *colour;
        style->flags |= kStyleColour;
      }
    }
    if (std::optional<COLORREF> colour = ColourByName(value)) {
      style->colour = *colour;
      style->flags |= kStyleColour;
    }
  }
  // margin-left and margin-right are known and change nothing; other properties are ignored.
}
