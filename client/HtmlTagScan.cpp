#include "client/HtmlTagScan.h"

namespace HtmlTagScan {
namespace {

constexpr size_t npos = std::string_view::npos;

// HTML's white space (a carriage return reads as a line feed; a vertical tab is no white space).
bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool EndsTagName(char c) { return IsWhitespace(c) || c == '/' || c == '>'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the lower-case name stands at `at`, in any case, and a character that ends a tag name
// follows it.
bool NameAt(std::string_view text, size_t at, std::string_view name) {
  if (at + name.size() >= text.size()) return false;
  return NameIs(text.substr(at, name.size()), name) && EndsTagName(text[at + name.size()]);
}

// The end of a tag's name that begins at `at`.
size_t NameEnd(std::string_view text, size_t at) {
  while (at < text.size() && !EndsTagName(text[at])) ++at;
  return at;
}

// Just after the ">" of a tag whose attributes begin at `i` (behind its name); npos when the text
// ends first. Quoted attribute values, in double or single quotes, may hold ">".
size_t TagEnd(std::string_view text, size_t i) {
  const size_t n = text.size();
  for (;;) {
    while (i < n && (IsWhitespace(text[i]) || text[i] == '/')) ++i;
    if (i >= n) return npos;
    if (text[i] == '>') return i + 1;
    // An attribute: its name (whose first character may be "="), then perhaps "=" and a value.
    ++i;
    while (i < n && !EndsTagName(text[i]) && text[i] != '=') ++i;
    while (i < n && IsWhitespace(text[i])) ++i;
    if (i >= n) return npos;
    if (text[i] != '=') continue;
    ++i;
    while (i < n && IsWhitespace(text[i])) ++i;
    if (i >= n) return npos;
    if (text[i] == '"' || text[i] == '\'') {
      const size_t close = text.find(text[i], i + 1);
      if (close == npos) return npos;
      i = close + 1;
    } else {
      while (i < n && !IsWhitespace(text[i]) && text[i] != '>') ++i;
    }
  }
}

// Just after the comment whose "<!--" stands at `at`; npos when the text ends first.
size_t CommentEnd(std::string_view text, size_t at) {
  if (text.compare(at + 4, 1, ">") == 0) return at + 5;   // "<!-->"
  if (text.compare(at + 4, 2, "->") == 0) return at + 6;  // "<!--->"
  for (size_t i = text.find('-', at + 4); i != npos; i = text.find('-', i + 1)) {
    if (text.compare(i, 3, "-->") == 0) return i + 3;
    if (text.compare(i, 4, "--!>") == 0) return i + 4;
  }
  return npos;
}

// Just after the first ">" at or after `from`; npos when there is none.
size_t PastClose(std::string_view text, size_t from) {
  const size_t close = text.find('>', from);
  return close == npos ? npos : close + 1;
}

// The "<" of the end tag that ends a style body beginning at `body`; npos when none does.
size_t StyleEndTagAt(std::string_view text, size_t body) {
  for (size_t i = text.find("</", body); i != npos; i = text.find("</", i + 2))
    if (NameAt(text, i + 2, "style")) return i;
  return npos;
}

// The "<" of the end tag that ends a script body beginning at `body`; npos when none does. A
// "<!--" in the body escapes up to the next "-->"; a "<script" inside that makes the next
// "</script" end the inner script only.
size_t ScriptEndTagAt(std::string_view text, size_t body) {
  bool escaped = false;        // behind "<!--"
  bool doubleEscaped = false;  // behind "<!--" and then "<script"
  for (size_t i = body;;) {
    i = escaped ? text.find_first_of("<-", i) : text.find('<', i);
    if (i == npos) return npos;
    if (text[i] == '-') {
      if (text.compare(i, 3, "-->") == 0) {
        escaped = doubleEscaped = false;
        i += 3;
      } else {
        ++i;
      }
    } else if (text.compare(i, 2, "</") == 0 && NameAt(text, i + 2, "script")) {
      if (!doubleEscaped) return i;
      doubleEscaped = false;
      i += 8;
    } else if (!escaped && text.compare(i, 4, "<!--") == 0) {
      escaped = true;
      i += 2;  // its dashes may end it at once: "<!-->"
    } else if (escaped && !doubleEscaped && NameAt(text, i + 1, "script")) {
      doubleEscaped = true;
      i += 7;
    } else {
      ++i;
    }
  }
}

// Just after the end tag of a raw-text element whose body begins at `body`; npos when the text
// ends first.
size_t RawTextEnd(std::string_view text, size_t body, bool script) {
  const size_t endTag = script ? ScriptEndTagAt(text, body) : StyleEndTagAt(text, body);
  return endTag == npos ? npos : TagEnd(text, NameEnd(text, endTag + 2));
}

}  // namespace

bool NameIs(std::string_view name, std::string_view lowered) {
  if (name.size() != lowered.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (Lower(name[i]) != lowered[i]) return false;
  return true;
}

bool Reader::Next(Piece& piece) {
  const size_t n = text.size();
  if (at >= n) return false;
  piece = Piece{PieceKind::kText, at, n, {}};
  const char next = at + 1 < n ? text[at + 1] : '\0';
  const char afterNext = at + 2 < n ? text[at + 2] : '\0';
  size_t end = npos;
  if (text[at] != '<') {
    const size_t open = text.find('<', at);
    end = open == npos ? n : open;
  } else if (IsAsciiLetter(next) || (next == '/' && IsAsciiLetter(afterNext))) {
    const size_t nameBegin = next == '/' ? at + 2 : at + 1;
    const size_t nameEnd = NameEnd(text, nameBegin);
    piece.name = text.substr(nameBegin, nameEnd - nameBegin);
    piece.kind = next == '/' ? PieceKind::kEndTag : PieceKind::kStartTag;
    end = TagEnd(text, nameEnd);
    const bool script = NameIs(piece.name, "script");
    if (piece.kind == PieceKind::kStartTag && (script || NameIs(piece.name, "style"))) {
      piece.kind = PieceKind::kRawTextElement;
      if (end != npos) end = RawTextEnd(text, end, script);
    }
  } else if (next == '!' && text.compare(at + 2, 2, "--") == 0) {
    piece.kind = PieceKind::kComment;
    end = CommentEnd(text, at);
  } else if (next == '!' || next == '?' || (next == '/' && at + 2 < n)) {
    piece.kind = PieceKind::kComment;
    end = PastClose(text, at + 2);
  } else {
    // A "<" that begins nothing: text up to the next "<".
    const size_t open = text.find('<', at + 1);
    end = open == npos ? n : open;
  }
  piece.end = end == npos ? n : end;
  at = piece.end;
  return true;
}

}  // namespace HtmlTagScan
