// HtmlTagScan: clipped HTML read piece by piece as a browser's tokenizer reads it, so that what
// takes the text apart (the search's clipping text, the page excerpt, the removal of comments and
// elements) sees the words a browser shows and nothing else. One reading, front to back: the
// cost is linear in the text, and a caller can stop between any two pieces.
//
// Positions are byte indexes into the text; the text must outlive the reader.
#pragma once

#include <cstddef>
#include <string_view>

namespace HtmlTagScan {

enum class PieceKind {
  // Characters the page shows, character references not decoded. A "<" that begins no markup
  // ("<" before anything but an ASCII letter, "!", "/" or "?") is text and begins a piece.
  kText,
  // A start or end tag, "<" through ">". Attribute values may hold ">" in quotes; an end tag
  // reads its attributes as a start tag does; its name runs up to white space, "/" or ">" ("=" is
  // part of a name).
  kStartTag,
  kEndTag,
  // Markup that shows nothing: a comment ("<!--" to the first "-->" or "--!>", "<!-->" and
  // "<!--->" included), a declaration or processing instruction ("<!", "<?" to the first ">"), "</"
  // before anything but a letter, to the first ">" ("</>" included).
  kComment,
  // A script or style element, start tag through end tag. Its body is raw text up to the first
  // end tag of its own name in any case followed by white space, "/" or ">", whatever the body
  // holds; only in a script, a "<script" written after "<!--" takes the next such end tag for
  // itself, up to the next "-->".
  kRawTextElement,
};

struct Piece {
  PieceKind kind = PieceKind::kText;
  size_t begin = 0;
  // Just after the piece; the end of the text for markup that does not end (a browser shows
  // nothing of it).
  size_t end = 0;
  // The tag's name as written, for tags and raw-text elements; empty otherwise.
  std::string_view name;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : text(text) {}

  // Stores the next piece in `piece`; false at the end of the text.
  bool Next(Piece& piece);

 private:
  std::string_view text;
  size_t at = 0;
};

// Whether a tag's name is that lower-case ASCII name, in any case.
bool NameIs(std::string_view name, std::string_view lowered);

}  // namespace HtmlTagScan
