#include "htmlkit/MarkupStyler/Lexemes.h"

#include <climits>

#include "htmlkit/MarkupStyler/MarkupInput.h"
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

void HTMLName::Read(MarkupInput& in) {
  in.GetInto(&name);
  for (char c = in.Peek(); IsLetterOrDigit(c) || c == '.' || c == '-'; c = in.Peek())
    in.GetInto(&name);
  name = ToLowerAscii(name);
}

void HTMLName::Save(StateWriter& out) const { out.String(name); }
void HTMLName::Load(StateReader& in) { name = ToLowerAscii(in.String()); }

// --- HTMLNumber ---

void HTMLNumber::Read(MarkupInput& in) {
  while (IsDigit(in.Peek())) in.GetInto(&digits);
  value = 0;
  for (char c : digits) {
    if (value > (INT_MAX - (c - '0')) / 10) {
      value = INT_MAX;
      break;
    }
    value = value * 10 + (c - '0');
  }
}

void HTMLNumber::Save(StateWriter& out) const { out.Int(value); }

void HTMLNumber::Load(StateReader& in) {
  value = in.Int();
  digits = std::to_string(value);
}

// --- HTMLWord ---

void HTMLWord::Read(MarkupInput& in) {
  while (!in.AtEnd() && !IsBlank(in.Peek()) && in.Peek() != '>') in.GetInto(&text);
}

void HTMLWord::Save(StateWriter& out) const { out.String(text); }
void HTMLWord::Load(StateReader& in) { text = in.String(); }

// --- SerialStr ---

void SerialStr::Save(StateWriter& out) const { out.String(text); }
void SerialStr::Load(StateReader& in) { text = in.String(); }

// --- HTMLString ---

void HTMLString::Read(MarkupInput& in) {
  quote = in.Get();
  std::string plain;
  auto closePlain = [&] {
    if (!plain.empty()) pieces.push_back(ElementPtr(new SerialStr(std::move(plain))));
    plain.clear();
  };
  while (!in.AtEnd() && in.Peek() != quote) {
    if (in.Peek() == '&' && in.Peek(2) == '#') {
      closePlain();
      auto reference = MakeCounted<HTMLSpecialNum>();
      reference->Read(in);
      pieces.push_back(ElementPtr(reference));
    } else if (in.Peek() == '&' && IsLetter(in.Peek(2))) {
      closePlain();
      auto reference = MakeCounted<HTMLSpecialName>();
      reference->Read(in);
      pieces.push_back(ElementPtr(reference));
    } else {
      in.GetInto(&plain);
    }
  }
  closePlain();
  if (!in.AtEnd()) in.Get();  // the closing quote
}

void HTMLString::AppendText(std::string* out) const {
  out->push_back(quote);
  for (const ElementPtr& piece : pieces) piece->AppendText(out);
  out->push_back(quote);
}

std::string HTMLString::Value() const {
  std::string value;
  for (const ElementPtr& piece : pieces) {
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
    if (!piece ||
        !(dynamic_cast<SerialStr*>(piece.get()) || dynamic_cast<CharacterReference*>(piece.get())))
      throw StateError();
    pieces.push_back(std::move(piece));
  }
}

// --- HTMLAttribute ---

void HTMLAttribute::Read(MarkupInput& in) {
  name = MakeCounted<HTMLName>();
  name->Read(in);
  size_t ahead = 1;
  while (IsBlank(in.Peek(ahead))) ++ahead;
  if (in.Peek(ahead) != '=') return;
  for (size_t i = 0; i < ahead; ++i) in.GetInto(&raw);
  while (IsBlank(in.Peek())) in.GetInto(&raw);
  if (in.AtEnd()) return;
  char c = in.Peek();
  if (IsLetterOrDigit(c)) {
    auto word = MakeCounted<HTMLWord>();
    word->Read(in);
    value = ElementPtr(word);
  } else if (c == '\'' || c == '"') {
    auto string = MakeCounted<HTMLString>();
    string->Read(in);
    value = ElementPtr(string);
  }
}

void HTMLAttribute::AppendText(std::string* out) const {
  if (name) name->AppendText(out);
  out->append(raw);
  if (value) value->AppendText(out);
}

std::string HTMLAttribute::Value() const {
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
  if (value && !dynamic_cast<HTMLWord*>(value.get()) && !dynamic_cast<HTMLString*>(value.get()))
    throw StateError();
}
