#include "htmlkit/MarkupStyler/MarkupReading.h"

#include <climits>

#include "platform/base/unicode.h"

namespace {

// The characters 0x80-0x9F stand for in the Windows-1252 code page, as HTML reads them.
constexpr char32_t kWindows1252[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Its first byte whatever it is, then letters, digits, "." and "-"; in lower case.
std::string ReadName(MarkupInput& in) {
  std::string name;
  in.GetInto(&name);
  for (char c = in.Peek(); IsLetterOrDigit(c) || c == '.' || c == '-'; c = in.Peek())
    in.GetInto(&name);
  return ToLowerAscii(name);
}

std::string ReadDigits(MarkupInput& in) {
  std::string digits;
  while (IsDigit(in.Peek())) in.GetInto(&digits);
  return digits;
}

// An unquoted attribute value: everything up to a blank or ">".
std::string ReadWord(MarkupInput& in) {
  std::string word;
  while (!in.AtEnd() && !IsBlank(in.Peek()) && in.Peek() != '>') in.GetInto(&word);
  return word;
}

// At "&" and a letter, or "&#".
MarkupReference ReadReference(MarkupInput& in) {
  MarkupReference reference;
  in.GetInto(&reference.raw);  // "&"
  reference.numeric = in.Peek() == '#';
  if (reference.numeric) {
    in.GetInto(&reference.raw);
    reference.name = ReadDigits(in);
  } else {
    reference.name = ReadName(in);
  }
  reference.raw += reference.name;
  if (in.Peek() == ';') {
    in.GetInto(&reference.raw);
    reference.semicolon = true;
  }
  return reference;
}

bool StartsReference(const MarkupInput& in) {
  return in.Peek() == '&' && (in.Peek(2) == '#' || IsLetter(in.Peek(2)));
}

// At the opening quote: up to the same quote, or the end of the input; ">" is a plain byte here.
MarkupQuoted ReadQuoted(MarkupInput& in) {
  MarkupQuoted quoted;
  quoted.quote = in.Get();
  std::string plain;
  auto closePlain = [&] {
    if (!plain.empty()) quoted.pieces.push_back({std::move(plain), {}});
    plain.clear();
  };
  while (!in.AtEnd() && in.Peek() != quoted.quote) {
    if (StartsReference(in)) {
      closePlain();
      quoted.pieces.push_back({{}, ReadReference(in)});
    } else {
      in.GetInto(&plain);
    }
  }
  closePlain();
  if (!in.AtEnd()) in.Get();  // the closing quote
  return quoted;
}

// A value follows "=" only when it starts with a letter, a digit or a quote; the blanks before
// the "=" stay in the input when no "=" follows them.
MarkupAttribute ReadAttribute(MarkupInput& in) {
  MarkupAttribute attribute;
  attribute.name = ReadName(in);
  size_t ahead = 1;
  while (IsBlank(in.Peek(ahead))) ++ahead;
  if (in.Peek(ahead) != '=') return attribute;
  for (size_t i = 0; i < ahead; ++i) in.GetInto(&attribute.raw);
  while (IsBlank(in.Peek())) in.GetInto(&attribute.raw);
  if (in.AtEnd()) return attribute;
  const char c = in.Peek();
  if (IsLetterOrDigit(c))
    attribute.word = ReadWord(in);
  else if (c == '\'' || c == '"')
    attribute.quoted = ReadQuoted(in);
  return attribute;
}

// After the opening token and the name: separators (the bytes up to a letter or ">") and
// attributes, up to and including ">".
void ReadTagItems(MarkupInput& in, MarkupTag* tag) {
  while (!in.AtEnd()) {
    std::string separator;
    while (!in.AtEnd() && !IsLetter(in.Peek()) && in.Peek() != '>') in.GetInto(&separator);
    if (!separator.empty()) tag->items.push_back({std::move(separator), {}});
    if (in.AtEnd()) break;
    if (in.Peek() == '>') {
      in.GetInto(&tag->closeToken);
      break;
    }
    tag->items.push_back({{}, ReadAttribute(in)});
  }
}

// Up to the next "<" or "&", appending to `text` with every run of blanks as one space.
void ReadText(MarkupInput& in, std::string* text) {
  while (!in.AtEnd()) {
    const char c = in.Peek();
    if (c == '<' || c == '&') break;
    in.Get();
    if (IsBlank(c)) {
      if (text->empty() || !IsBlank(text->back())) text->push_back(' ');
    } else {
      text->push_back(c);
    }
  }
}

}  // namespace

std::string MarkupReference::Character() const {
  return numeric ? NumericReferenceCharacter(MarkupNumberValue(name))
                 : NamedReferenceCharacter(name);
}

std::string MarkupAttribute::Value() const {
  if (word) return *word;
  std::string value;
  if (quoted) {
    for (const MarkupQuoted::Piece& piece : quoted->pieces)
      value += piece.reference ? piece.reference->Character() : piece.plain;
  }
  return value;
}

void ReadMarkup(MarkupInput& in, MarkupSink& sink) {
  std::string pending;  // the "<" and "&" that started nothing, for the next text
  std::vector<size_t> lone;
  while (!in.AtEnd()) {
    const size_t begin = in.Position();
    const char next = in.Peek(2);
    if (in.Peek() == '<') {
      if (IsLetter(next) || next == '!' || next == '/') {
        MarkupTag tag;
        tag.kind = next == '/'   ? MarkupTag::Kind::kEnd
                   : next == '!' ? MarkupTag::Kind::kSpecial
                                 : MarkupTag::Kind::kStart;
        in.GetInto(&tag.openToken);
        if (tag.kind != MarkupTag::Kind::kStart) in.GetInto(&tag.openToken);
        tag.name = ReadName(in);
        ReadTagItems(in, &tag);
        sink.Tag(std::move(tag), {begin, in.Position()});
      } else {
        lone.push_back(begin);
        in.GetInto(&pending);
      }
    } else if (in.Peek() == '&') {
      if (StartsReference(in)) {
        MarkupReference reference = ReadReference(in);
        sink.Reference(std::move(reference), {begin, in.Position()});
      } else {
        lone.push_back(begin);
        in.GetInto(&pending);
      }
    }
    // After every piece, a text: one that reads nothing leaves the pending bytes for the next.
    const size_t from = in.Position();
    std::string text = pending;
    ReadText(in, &text);
    if (in.Position() != from) {
      sink.Text(std::move(text), lone, {from, in.Position()});
      pending.clear();
      lone.clear();
    }
  }
  if (!pending.empty()) sink.Text(std::move(pending), lone, {in.Position(), in.Position()});
}

LONG MarkupNumberValue(std::string_view digits) {
  LONG value = 0;
  for (char c : digits) {
    if (value > (INT_MAX - (c - '0')) / 10) return INT_MAX;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string NamedReferenceCharacter(std::string_view lowerName) {
  if (lowerName == "lt") return "<";
  if (lowerName == "gt") return ">";
  if (lowerName == "nbsp") return " ";
  return {};
}

std::string NumericReferenceCharacter(LONG value) {
  if (value <= 0) return {};
  char32_t code = static_cast<char32_t>(value);
  if (code >= 0x80 && code <= 0x9F) code = kWindows1252[code - 0x80];
  std::string out;
  AppendUtf8(&out, code);
  return out;
}
