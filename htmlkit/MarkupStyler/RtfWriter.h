// RtfWriter: the RTF of a document. The body is written first, element by element, while the
// fonts, colours and styles it uses are listed; Finish puts the header with their tables in
// front. Text is escaped: "\", "{" and "}" get a backslash, characters beyond ASCII become
// \uN codes (with \'3f, a "?", for readers without Unicode) and control characters \'hh, so content
// never makes codes of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/draw/geometry.h"

class StyleSheet;

class RtfWriter {
 public:
  // Codes, written as they are.
  void Code(std::string_view codes) { body_.append(codes); }
  void Number(long value) { body_.append(std::to_string(value)); }
  // Text, escaped.
  void Text(std::string_view utf8);

  // 0-based positions in the lists of what the body uses; a new one is appended.
  int FontIndex(std::string_view face);
  int ColourIndex(COLORREF colour);
  int StyleIndex(std::string_view name);

  // The whole RTF: header, font, colour and style tables, body and the closing brace.
  std::string Finish(const StyleSheet& styles) const;

  int leftIndent = 0;  // the running indent of block quotes, in twips

 private:
  std::string body_;
  std::vector<std::string> fonts_;
  std::vector<COLORREF> colours_;
  std::vector<std::string> styles_;
};

// Appends escaped RTF text.
void AppendRtfText(std::string* out, std::string_view utf8);
