#include "client/HtmlTagScan.h"

#include "Common/HtmlCharClasses.h"

namespace HtmlTagScan {
namespace {

constexpr size_t npos = std::string_view::npos;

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

// Reads the attributes of a tag from `i` (behind its name) up to its ">", calling
// attribute(name, value) for each (a value without its quotes; empty when there is none). Returns
// just after the ">", or npos when the text ends first; *selfClosing tells whether a "/" stood
// directly before the ">". Quoted values, in double or single quotes, may hold ">".
template <class OnAttribute>
size_t ReadAttributes(std::string_view text, size_t i, bool* selfClosing, OnAttribute&& attribute) {
  const size_t n = text.size();
  for (;;) {
    bool slash = false;
    for (; i < n && (IsWhitespace(text[i]) || text[i] == '/'); ++i) slash = text[i] == '/';
    if (i >= n) return npos;
    if (text[i] == '>') {
      *selfClosing = slash;
      return i + 1;
    }
    // An attribute: its name (whose first character may be "="), then perhaps "=" and a value.
    const size_t nameBegin = i++;
    while (i < n && !EndsAttributeName(text[i])) ++i;
    const std::string_view name = text.substr(nameBegin, i - nameBegin);
    while (i < n && IsWhitespace(text[i])) ++i;
    if (i >= n) return npos;
    if (text[i] != '=') {
      attribute(name, std::string_view());
      continue;
    }
    ++i;
    while (i < n && IsWhitespace(text[i])) ++i;
    if (i >= n) return npos;
    size_t valueBegin = i, valueEnd;
    if (text[i] == '"' || text[i] == '\'') {
      valueEnd = text.find(text[i], ++valueBegin);
      if (valueEnd == npos) return npos;
      i = valueEnd + 1;
    } else {
      while (i < n && !IsWhitespace(text[i]) && text[i] != '>') ++i;
      valueEnd = i;
    }
    attribute(name, text.substr(valueBegin, valueEnd - valueBegin));
  }
}

size_t TagEnd(std::string_view text, size_t i, bool* selfClosing) {
  return ReadAttributes(text, i, selfClosing, [](std::string_view, std::string_view) {});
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

// The "<" of the end tag of that lower-case name that ends a raw text body beginning at `body`;
// npos when none does.
size_t EndTagAt(std::string_view text, size_t body, std::string_view name) {
  for (size_t i = text.find("</", body); i != npos; i = text.find("</", i + 2))
    if (NameAt(text, i + 2, name)) return i;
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

// What the body of an HTML element is, by its name.
enum class Body {
  kMarkup,
  kScript,         // raw text with the script's escapes, never shown
  kHiddenRawText,  // raw text never shown: style, iframe, noembed, noframes
  kShownRawText,   // raw text shown as written: xmp
  kEscapableText,  // text with references: title, textarea
  kPlainText,      // the rest of the page, shown as written: plaintext
};

struct ElementBody {
  Body body = Body::kMarkup;
  std::string_view lowered;  // the element's name in lower case, but for markup
};

ElementBody BodyOf(std::string_view name) {
  static constexpr ElementBody kBodies[] = {
      {Body::kScript, "script"},          {Body::kHiddenRawText, "style"},
      {Body::kHiddenRawText, "iframe"},   {Body::kHiddenRawText, "noembed"},
      {Body::kHiddenRawText, "noframes"}, {Body::kShownRawText, "xmp"},
      {Body::kEscapableText, "title"},    {Body::kEscapableText, "textarea"},
      {Body::kPlainText, "plaintext"},
  };
  // Most tags end here: the names above begin with i, n, p, s, t or x.
  if (name.size() < 3 || name.size() > 9 ||
      std::string_view("inpstx").find(LowerAscii(name[0])) == npos)
    return {};
  for (const ElementBody& known : kBodies)
    if (NameIs(name, known.lowered)) return known;
  return {};
}

}  // namespace

bool NameIs(std::string_view name, std::string_view lowered) {
  if (name.size() != lowered.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (LowerAscii(name[i]) != lowered[i]) return false;
  return true;
}

bool FindAttribute(std::string_view attributes, std::string_view lowered, std::string_view* value) {
  bool found = false, selfClosing = false;
  ReadAttributes(attributes, 0, &selfClosing, [&](std::string_view name, std::string_view v) {
    if (!found && NameIs(name, lowered)) {
      found = true;
      *value = v;
    }
  });
  return found;
}

bool Reader::Next(Piece& piece) {
  const size_t n = text.size();
  if (at >= n) return false;
  piece = Piece();
  piece.begin = at;
  piece.end = n;
  if (bodyEnd != npos) {
    // The body of a title, textarea, xmp or plaintext element.
    piece.end = bodyEnd;
    piece.references = bodyReferences;
    bodyEnd = npos;
    piece.text = text.substr(piece.begin, piece.end - piece.begin);
  } else if (text[at] == '<') {
    ReadMarkup(piece);
  } else {
    const size_t open = text.find('<', at);
    piece.end = open == npos ? n : open;
    piece.text = text.substr(piece.begin, piece.end - piece.begin);
  }
  if (piece.kind == PieceKind::kText) piece.shown = Shown();
  at = piece.end;
  return true;
}

void Reader::ReadMarkup(Piece& piece) {
  const size_t n = text.size();
  const char next = at + 1 < n ? text[at + 1] : '\0';
  const char afterNext = at + 2 < n ? text[at + 2] : '\0';
  size_t end = npos;
  if (IsLetter(next)) {
    ReadStartTag(piece, at + 1);
    return;
  }
  if (next == '/' && IsLetter(afterNext)) {
    ReadEndTag(piece, at + 2);
    return;
  }
  if (next == '!' && text.compare(at + 2, 2, "--") == 0) {
    piece.kind = PieceKind::kComment;
    end = CommentEnd(text, at);
  } else if (next == '!' && foreign.CDataSections() && text.compare(at, 9, "<![CDATA[") == 0) {
    const size_t close = text.find("]]>", at + 9);
    piece.text = text.substr(at + 9, close == npos ? npos : close - at - 9);
    piece.references = false;
    end = close == npos ? n : close + 3;
  } else if (next == '!' || next == '?' || (next == '/' && at + 2 < n)) {
    piece.kind = PieceKind::kComment;
    end = PastClose(text, at + 2);
  } else {
    // A "<" that begins nothing: text up to the next "<".
    const size_t open = text.find('<', at + 1);
    end = open == npos ? n : open;
    piece.text = text.substr(at, end - at);
  }
  piece.end = end == npos ? n : end;
}

void Reader::ReadStartTag(Piece& piece, size_t nameBegin) {
  const size_t n = text.size();
  const size_t nameEnd = NameEnd(text, nameBegin);
  piece.kind = PieceKind::kStartTag;
  piece.name = text.substr(nameBegin, nameEnd - nameBegin);
  bool selfClosing = false;
  const size_t end = TagEnd(text, nameEnd, &selfClosing);
  piece.end = end == npos ? n : end;
  if (end == npos) return;  // a tag that does not end shows nothing, and opens nothing
  const bool html = foreign.StartTag(piece.name, text.substr(nameEnd, end - nameEnd), selfClosing);
  const ElementBody element = html ? BodyOf(piece.name) : ElementBody();
  switch (element.body) {
    case Body::kMarkup:
      if (html && NameIs(piece.name, "template")) ++templates;
      break;
    case Body::kScript:
    case Body::kHiddenRawText: {
      piece.kind = PieceKind::kRawTextElement;
      const size_t endTag = element.body == Body::kScript ? ScriptEndTagAt(text, end)
                                                          : EndTagAt(text, end, element.lowered);
      const size_t elementEnd =
          endTag == npos ? npos : TagEnd(text, NameEnd(text, endTag + 2), &selfClosing);
      piece.end = elementEnd == npos ? n : elementEnd;
      if (elementEnd != npos) foreign.EndTag(piece.name);
      break;
    }
    case Body::kShownRawText:
    case Body::kEscapableText:
    case Body::kPlainText: {
      const size_t endTag =
          element.body == Body::kPlainText ? npos : EndTagAt(text, end, element.lowered);
      bodyEnd = endTag == npos ? n : endTag;
      if (bodyEnd == end) bodyEnd = npos;  // an empty body
      bodyReferences = element.body == Body::kEscapableText;
      break;
    }
  }
  piece.shown = Shown();
}

void Reader::ReadEndTag(Piece& piece, size_t nameBegin) {
  const size_t nameEnd = NameEnd(text, nameBegin);
  piece.kind = PieceKind::kEndTag;
  piece.name = text.substr(nameBegin, nameEnd - nameBegin);
  piece.shown = Shown();
  bool selfClosing = false;
  const size_t end = TagEnd(text, nameEnd, &selfClosing);
  piece.end = end == npos ? text.size() : end;
  if (end == npos) return;
  if (foreign.EndTag(piece.name) && templates > 0 && NameIs(piece.name, "template")) --templates;
}

}  // namespace HtmlTagScan
