/*
 * Builds the small elements that tags are made of from the pieces of the reading, writes them back
 * as markup text, and saves and loads them. An attribute holds a name and at most one value, a
 * word or a string, and a string holds plain and reference pieces. Each Load must read fields in
 * the order its Save wrote them.
 */
#include "htmlkit/MarkupStyler/Lexemes.h"

#include "htmlkit/MarkupStyler/StateArchive.h"
#include "htmlkit/MarkupStyler/Text.h"
#include "platform/base/unicode.h"

const RuntimeClass HTMLName::kClass{"HTMLName", 0};
const RuntimeClass HTMLNumber::kClass{"HTMLNumber", 0};
const RuntimeClass HTMLWord::kClass{"HTMLWord", 0};
const RuntimeClass SerialStr::kClass{"SerialStr", 0};
const RuntimeClass HTMLString::kClass{"HTMLString", 0};
const RuntimeClass HTMLAttribute::kClass{"HTMLAttribute", 2};

// --- HTMLName ---

Counted<HTMLName> HTMLName::Of(std::string lowerName) {
  // Does not change the case itself: the caller passes a name already in lower case.
  auto name = MakeCounted<HTMLName>();
  name->name = std::move(lowerName);
  return name;
}

void HTMLName::Save(StateWriter& out) const { out.String(name); }
// Lowered again because names are compared byte for byte, and a saved state may hold capitals.
void HTMLName::Load(StateReader& in) { name = ToLowerAscii(in.String()); }

// --- HTMLNumber ---

Counted<HTMLNumber> HTMLNumber::Of(std::string digits) {
  auto number = MakeCounted<HTMLNumber>();
  // Must be read before the digits are moved away. "007" gives value 7 and keeps its zeros as
  // text.
  number->value = MarkupNumberValue(digits);
  number->digits = std::move(digits);
  return number;
}

void HTMLNumber::Save(StateWriter& out) const { out.Int(value); }

void HTMLNumber::Load(StateReader& in) {
  value = in.Int();
  // Only the value is saved, so "007" comes back as "7".
  digits = std::to_string(value);
}

// --- HTMLWord ---

Counted<HTMLWord> HTMLWord::Of(std::string text) {
  auto word = MakeCounted<HTMLWord>();
  word->text = std::move(text);
  return word;
}

void HTMLWord::Save(StateWriter& out) const { out.String(text); }
void HTMLWord::Load(StateReader& in) { text = in.String(); }

// --- SerialStr ---

void SerialStr::Save(StateWriter& out) const { out.String(text); }
void SerialStr::Load(StateReader& in) { text = in.String(); }

// --- HTMLString ---

Counted<HTMLString> HTMLString::Of(MarkupQuoted quoted) {
  auto string = MakeCounted<HTMLString>();
  string->quote = quoted.quote;
  for (MarkupQuoted::Piece& piece : quoted.pieces) {
    string->pieces.push_back(piece.reference ? CharacterReference::Of(std::move(*piece.reference))
                                             : ElementPtr(new SerialStr(std::move(piece.plain))));
  }
  return string;
}

void HTMLString::AppendText(std::string* out) const {
  out->push_back(quote);
  for (const ElementPtr& piece : pieces) piece->AppendText(out);
  out->push_back(quote);
}

std::string HTMLString::Value() const {
  std::string value;
  for (const ElementPtr& piece : pieces) {
    // References become their characters here, while AppendText keeps them as written: a&lt;b has
    // the value a<b.
    if (auto* reference = dynamic_cast<const CharacterReference*>(piece.get()))
      value += reference->Character();
    else
      piece->AppendText(&value);
  }
  return value;
}

void HTMLString::Save(StateWriter& out) const {
  out.Int(static_cast<LONG>(pieces.size()));
  for (const ElementPtr& piece : pieces) out.Object(piece.get());
}

void HTMLString::Load(StateReader& in) {
  LONG count = in.Count();
  for (LONG i = 0; i < count; ++i) {
    ElementPtr piece = in.Object();
    // AppendText and Value use each piece without a null check, so an empty one is refused along
    // with other kinds.
    if (!piece ||
        !(dynamic_cast<SerialStr*>(piece.get()) || dynamic_cast<CharacterReference*>(piece.get())))
      throw StateError();
    pieces.push_back(std::move(piece));
  }
}

// --- HTMLAttribute ---

Counted<HTMLAttribute> HTMLAttribute::Of(MarkupAttribute read) {
  auto attribute = MakeCounted<HTMLAttribute>();
  attribute->name = HTMLName::Of(std::move(read.name));
  attribute->raw = std::move(read.raw);
  // The reading sets a word, a quoted value or neither. For "width = 5" the name is "width", raw
  // is " = " and the word is "5"; a lone name leaves value null.
  if (read.word) attribute->value = ElementPtr(HTMLWord::Of(std::move(*read.word)));
  if (read.quoted) attribute->value = ElementPtr(HTMLString::Of(std::move(*read.quoted)));
  return attribute;
}

void HTMLAttribute::AppendText(std::string* out) const {
  if (name) name->AppendText(out);
  out->append(raw);
  if (value) value->AppendText(out);
}

std::string HTMLAttribute::Value() const {
  // A missing value and an empty quoted one both give an empty string; only the value field tells
  // them apart.
  if (auto* string = dynamic_cast<const HTMLString*>(value.get())) return string->Value();
  if (auto* word = dynamic_cast<const HTMLWord*>(value.get())) return word->text;
  return {};
}

void HTMLAttribute::Save(StateWriter& out) const {
  out.String(raw);
  out.Object(name.get());
  out.Object(value.get());
}

void HTMLAttribute::Load(StateReader& in) {
  raw = in.String();
  name = in.ObjectOf<HTMLName>();
  value = in.Object();
  // Null is allowed, as an attribute may have no value. Other kinds are refused because Value
  // knows only these two.
  if (value && !dynamic_cast<HTMLWord*>(value.get()) && !dynamic_cast<HTMLString*>(value.get()))
    throw StateError();
}
