// HtmlTagScan: clipped HTML read piece by piece as a browser's tokenizer reads it, so that what
// takes the text apart (the search's clipping text, the page excerpt, the removal of comments and
// elements) sees the words a browser shows and nothing else. One reading, front to back: the
// cost is linear in the text, and a caller can stop between any two pieces.
//
// Beside the tokenizer's own rules the reader follows what the browser's tree tells its tokenizer:
// which elements' bodies are raw text or text without markup (script; style, iframe, noembed,
// noframes, xmp; title and textarea; plaintext), what lies inside a template (never shown), and
// where svg and math change the reading (HtmlForeignContent). Scripting counts as off, as stored
// pages are shown: the body of a noscript element is markup like any other.
//
// Positions are byte indexes into the text; the text must outlive the reader.
#pragma once

#include <cstddef>
#include <string_view>

#include "client/HtmlForeignContent.h"

namespace HtmlTagScan {

enum class PieceKind {
  // Characters: `text` holds those the page shows (references not decoded). A "<" that begins no
  // markup ("<" before anything but an ASCII letter, "!", "/" or "?") is text and begins a piece;
  // so is the body of a title, textarea, xmp or plaintext element, and a CDATA section in svg or
  // math ("<![CDATA[" up to "]]>", `text` inside them).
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
  // An element whose body a browser never shows, start tag through end tag: script, style, iframe,
  // noembed and noframes. Its body is raw text up to the first end tag of its own name in any case
  // followed by white space, "/" or ">", whatever the body holds; only in a script, a "<script"
  // written after "<!--" takes the next such end tag for itself, up to the next "-->".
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
  // For text: the characters, and whether character references in them stand for characters
  // (not in the raw text of xmp and plaintext, nor in a CDATA section).
  std::string_view text;
  bool references = true;
  // False for what a browser never shows though it reads it as markup: a template with all it
  // holds, and a script or style element of svg or math.
  bool shown = true;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : text(text) {}

  // Stores the next piece in `piece`; false at the end of the text.
  bool Next(Piece& piece);

 private:
  // The piece at `at` when it begins with "<".
  void ReadMarkup(Piece& piece);
  void ReadStartTag(Piece& piece, size_t nameBegin);
  void ReadEndTag(Piece& piece, size_t nameBegin);
  bool Shown() const { return templates == 0 && !foreign.Hidden(); }

  std::string_view text;
  size_t at = 0;
  // Where the body of a title, textarea, xmp or plaintext element read last ends; npos when no
  // such body is to come.
  size_t bodyEnd = std::string_view::npos;
  bool bodyReferences = false;
  size_t templates = 0;  // templates open
  HtmlForeignContent foreign;
};

// Whether a tag's name is that lower-case ASCII name, in any case.
bool NameIs(std::string_view name, std::string_view lowered);

// The value of the first attribute of that lower-case name among a tag's attributes (the text
// behind its name, read as the tokenizer reads it), without its quotes; false when the tag has
// none.
bool FindAttribute(std::string_view attributes, std::string_view lowered, std::string_view* value);

}  // namespace HtmlTagScan
