// The elements that show words: a text run and the character references.
#pragma once

#include <string>
#include <vector>

#include "htmlkit/MarkupStyler/Layout.h"
#include "htmlkit/MarkupStyler/Lexemes.h"
#include "htmlkit/MarkupStyler/Word.h"

// A run of text with its blanks collapsed (every run of blanks is one space), cut into words
// when the document is prepared.
class HTMLText final : public HTMLLayout {
 public:
  DECLARE_RUNTIME_CLASS()
  HTMLText() = default;
  explicit HTMLText(std::string collapsed) : text(std::move(collapsed)) {}
  // The text; "<", ">" and "&" written as references, so that it reads back as the same text.
  void AppendText(std::string* out) const override;
  void Save(StateWriter& out) const override;
  void Load(StateReader& in) override;
  void Detach() override;

  void Invalidate(FormattingContext& ctx) override;
  void Measure(FormattingContext& ctx) override;
  void Layout(FormattingContext& ctx) override;
  void Draw(FormattingContext& ctx) override;
  void Widen(FormattingContext& ctx, int from, int to, WidthLine& line) override;
  void VisitWords(WordVisitor& visitor) override;
  Word* HitTest(POINT point) override;
  void WriteRtf(FormattingContext& ctx, RtfWriter& out) override;

  std::string text;
  std::vector<WordPtr> words;
};

// A character reference ("&name;" or "&#number;"): one word of its character, when it has one.
class CharacterReference : public HTMLLayout {
 public:
  // An HTMLSpecialName or HTMLSpecialNum.
  static ElementPtr Of(MarkupReference reference);
  // The character the reference stands for, UTF-8; empty for none.
  virtual std::string Character() const = 0;
  void AppendText(std::string* out) const override { out->append(raw); }
  void Detach() override;

  void Invalidate(FormattingContext& ctx) override;
  void Measure(FormattingContext& ctx) override;
  void Layout(FormattingContext& ctx) override;
  void Draw(FormattingContext& ctx) override;
  void Widen(FormattingContext& ctx, int from, int to, WidthLine& line) override;
  void VisitWords(WordVisitor& visitor) override;
  void WriteRtf(FormattingContext& ctx, RtfWriter& out) override;

  std::string raw;  // as written, with the ";" when there was one
  bool semicolon = false;
  std::vector<WordPtr> words;  // none or one
};

// "&name;": "lt", "gt" and "nbsp" have characters; every other name has none.
class HTMLSpecialName final : public CharacterReference {
 public:
  DECLARE_RUNTIME_CLASS()
  std::string Character() const override;
  void Save(StateWriter& out) const override;
  void Load(StateReader& in) override;
  Counted<HTMLName> name;
};

// "&#number;": the character with that code point, as UTF-8; 128-159 are the characters the
// Windows-1252 code page gives those bytes; 0 has none; a number that is no character gives
// U+FFFD.
class HTMLSpecialNum final : public CharacterReference {
 public:
  DECLARE_RUNTIME_CLASS()
  std::string Character() const override;
  void Save(StateWriter& out) const override;
  void Load(StateReader& in) override;
  Counted<HTMLNumber> number;
};

// The width pass's line: words added one after another without a fit test.
struct WidthLine {
  int used = 0;
  int pendingRightOverhang = 0;
  bool empty = true;
};

// What texts, references and computed values do with their words in each pass.
namespace word_run {
void Measure(FormattingContext& ctx, const std::vector<WordPtr>& words);
void Layout(FormattingContext& ctx, const std::vector<WordPtr>& words);
void Draw(FormattingContext& ctx, const std::vector<WordPtr>& words);
void Widen(FormattingContext& ctx, const std::vector<WordPtr>& words, int from, int to,
           WidthLine& line);
void Visit(const std::vector<WordPtr>& words, WordVisitor& visitor);
void WriteRtf(const std::vector<WordPtr>& words, RtfWriter& out);
void Detach(std::vector<WordPtr>& words);
// A word for a character or computed text, numbered and joined to the current link, preceded
// by a blank when the last text ended with one; clears that mark.
WordPtr NewSingleWord(FormattingContext& ctx, std::string text);
}  // namespace word_run
