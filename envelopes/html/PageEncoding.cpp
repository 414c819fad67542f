/*
 * Decides whether a page must be converted before it is parsed, decodes ISO-2022-JP to UTF-8 byte
 * by byte, and escapes the page that is written back. ReadableBytes may run the decoder twice,
 * first as a trial that counts errors and then for the text. The decoder gets its two-byte
 * characters from a Jis0208 object that lives for one decoding run.
 */
#include "envelopes/html/PageEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <vector>

#include "platform/base/unicode.h"

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kEscapeCharacter = '\x1B';

// JIS X 0208 characters through the C library's EUC-JP tables (with the extensions a browser's
// table has, when the library knows them).
class Jis0208 {
 public:
  // The wider table is tried first; when neither opens, Character gives an empty string for every
  // pair, so each two-byte character decodes to U+FFFD.
  Jis0208() {
    converter_ = iconv_open("UTF-8", "EUC-JP-MS");
    if (converter_ == reinterpret_cast<iconv_t>(-1)) converter_ = iconv_open("UTF-8", "EUC-JP");
  }
  ~Jis0208() {
    if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
  }
  Jis0208(const Jis0208&) = delete;
  Jis0208& operator=(const Jis0208&) = delete;

  // The character of the row and cell bytes (0x21 to 0x7E each) in UTF-8; empty when it has none.
  // A character below 0x80 is never one of them.
  std::string Character(char lead, char trail) {
    if (converter_ == reinterpret_cast<iconv_t>(-1)) return {};
    // Setting the top bit turns the 7-bit pair into its EUC-JP form: 0x24 0x22 becomes 0xA4 0xA2,
    // which comes out as U+3042.
    char in[2] = {static_cast<char>(lead | 0x80), static_cast<char>(trail | 0x80)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 2, outLeft = sizeof out;
    // The handle serves many characters, so state left by an earlier conversion, perhaps a failed
    // one, is cleared first.
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
        inLeft != 0 || outPtr == out || static_cast<unsigned char>(out[0]) < 0x80)
      return {};
    return std::string(out, static_cast<size_t>(outPtr - out));
  }

 private:
  iconv_t converter_;
};

}  // namespace

std::string DecodeIso2022Jp(std::string_view page, size_t* errors) {
  enum State { kAscii, kRoman, kKatakana, kLeadByte, kTrailByte, kEscapeStart, kEscape };
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  Jis0208 jis;
  std::string out;
  // Two bytes often become three in UTF-8, hence half as much again; the string still grows if
  // that falls short.
  out.reserve(page.size() + page.size() / 2);
  size_t failures = 0;
  auto error = [&] {
    out += kReplacement;
    ++failures;
  };
  // outputState is the character set that the last complete escape sequence chose; state returns
  // to it when a later sequence breaks off.
  State state = kAscii, outputState = kAscii;
  char lead = 0;
  // True from a complete escape sequence until a byte other than an escape character is read as
  // text; two sequences in a row, such as ESC ( B ESC ( B, thus count one error.
  bool output = false;
  // Bytes put back in front of the input by a broken escape sequence.
  char pending[2];
  size_t pendingCount = 0;
  size_t at = 0;
  for (;;) {
    const bool fromPending = pendingCount > 0;
    if (!fromPending && at == page.size()) {
      // Input ending in ESC $ while ASCII is chosen gives U+FFFD and then "$"; the loop goes on
      // until the byte put back is used.
      if (state == kEscape) {
        // The "$" or "(" read after the escape character is read again.
        pending[0] = lead;
        pendingCount = 1;
        lead = 0;
        output = false;
        state = outputState;
        error();
        continue;
      }
      if (state == kTrailByte || state == kEscapeStart) error();
      break;
    }
    char byte;
    if (fromPending) {
      byte = pending[0];
      pending[0] = pending[1];
      --pendingCount;
    } else {
      byte = page[at++];
    }
    const auto b = static_cast<unsigned char>(byte);
    switch (state) {
      case kAscii:
      case kRoman:
        if (byte == kEscapeCharacter) {
          state = kEscapeStart;
        } else if (b < 0x80 && b != 0x0E && b != 0x0F) {
          output = false;
          if (state == kRoman && byte == '\\')
            AppendUtf8(&out, 0xA5);
          else if (state == kRoman && byte == '~')
            AppendUtf8(&out, 0x203E);
          else
            out += byte;
        } else {
          output = false;
          error();
        }
        break;
      case kKatakana:
        if (byte == kEscapeCharacter) {
          state = kEscapeStart;
        } else if (b >= 0x21 && b <= 0x5F) {
          output = false;
          // 0x21 gives U+FF61 and 0x5F gives U+FF9F, the ends of the half-width katakana range.
          AppendUtf8(&out, 0xFF61 - 0x21 + b);
        } else {
          output = false;
          error();
        }
        break;
      case kLeadByte:
        if (byte == kEscapeCharacter) {
          state = kEscapeStart;
        } else if (b >= 0x21 && b <= 0x7E) {
          output = false;
          lead = byte;
          state = kTrailByte;
        } else {
          output = false;
          error();
        }
        break;
      case kTrailByte:
        if (byte == kEscapeCharacter) {
          // The lead byte is dropped with one error, yet the escape character still starts a
          // sequence.
          state = kEscapeStart;
          error();
        } else {
          state = kLeadByte;
          const std::string character =
              b >= 0x21 && b <= 0x7E ? jis.Character(lead, byte) : std::string();
          if (character.empty())
            error();
          else
            out += character;
        }
        break;
      case kEscapeStart:
        if (byte == '$' || byte == '(') {
          lead = byte;
          state = kEscape;
        } else {
          // Nothing is pending here: a pair put back begins with "$" or "(", so an escape
          // character can only be its last byte. Two slots are therefore enough.
          pending[pendingCount++] = byte;
          output = false;
          state = outputState;
          error();
        }
        break;
      case kEscape: {
        const char first = lead;
        lead = 0;
        State chosen = kEscape;
        if (first == '(' && byte == 'B') chosen = kAscii;
        if (first == '(' && byte == 'J') chosen = kRoman;
        if (first == '(' && byte == 'I') chosen = kKatakana;
        if (first == '$' && (byte == '@' || byte == 'B')) chosen = kLeadByte;
        if (chosen != kEscape) {
          state = outputState = chosen;
          const bool wasOutput = output;
          output = true;
          if (wasOutput) error();
        } else {
          pending[0] = first;
          pending[1] = byte;
          pendingCount = 2;
          output = false;
          state = outputState;
          error();
        }
        break;
      }
    }
  }
  if (errors) *errors = failures;
  return out;
}

bool ReadableBytes(std::string_view page, std::string* readable) {
  if (page.substr(0, 3) == kUtf8Mark) return false;
  const bool utf16Mark = page.substr(0, 2) == "\xFF\xFE" || page.substr(0, 2) == "\xFE\xFF";
  // Only the local view is shortened, so the label search, the decoding and the copy below all
  // start after the mark.
  if (utf16Mark) page.remove_prefix(2);
  // Without escape sequences, shift characters or bytes above 0x7F, ISO-2022-JP reads as ASCII.
  const bool plain = std::none_of(page.begin(), page.end(), [](char c) {
    return c == kEscapeCharacter || c == '\x0E' || c == '\x0F' ||
           static_cast<unsigned char>(c) > 0x7F;
  });
  bool iso2022jp = false;
  if (!plain) {
    const std::string label = DeclaredEncodingLabel(page);
    iso2022jp = EncodingOfLabel(label) == "iso-2022-jp";
    // An undeclared page with an escape character is decoded once as a trial; a single error rules
    // ISO-2022-JP out.
    if (label.empty() && page.find(kEscapeCharacter) != std::string_view::npos) {
      size_t errors = 0;
      DecodeIso2022Jp(page, &errors);
      iso2022jp = errors == 0;
    }
  }
  if (!iso2022jp && !utf16Mark) return false;
  *readable = iso2022jp ? kUtf8Mark + DecodeIso2022Jp(page) : std::string(page);
  return true;
}

void EscapeEscapeCharacters(std::string& page) {
  size_t at = page.find(kEscapeCharacter);
  // Pages without the character return before any copy is made.
  if (at == std::string::npos) return;
  std::string escaped(page, 0, at);
  for (; at < page.size(); ++at) {
    if (page[at] == kEscapeCharacter)
      escaped += "&#27;";
    else
      escaped += page[at];
  }
  page = std::move(escaped);
}
