/*
 * Turns text runs and character references into words and takes those words through the passes.
 * Invalidate must come first: it splits the content, numbers the words in document order and
 * attaches them to the current link. Measuring, layout, drawing, widening and RTF output then go
 * through the shared word_run functions. The context's pendingBlank carries across elements
 * whether a blank came last, so words from neighbouring elements can stand together or apart.
 */
#include "htmlkit/MarkupStyler/Text.h"

#include "htmlkit/MarkupStyler/FormattingContext.h"
#include "htmlkit/MarkupStyler/RtfWriter.h"
#include "htmlkit/MarkupStyler/StateArchive.h"
#include "htmlkit/MarkupStyler/TagClasses.h"

const RuntimeClass HTMLText::kClass{"HTMLText", 0};
const RuntimeClass HTMLSpecialName::kClass{"HTMLSpecialName", 0};
const RuntimeClass HTMLSpecialNum::kClass{"HTMLSpecialNum", 0};

namespace {

// Joins a new word to the current link.
void JoinLink(FormattingContext& ctx, Word& word) {
  HTMLTagAnchor* link = ctx.currentLink;
  if (!link) return;
  word.link = link;
  // Tested before the push below, which makes the list non-empty. The link takes the word's
  // address, so the word has to be the counted object itself and not a local copy.
  word.firstOfLink = link->words.empty();
  link->words.push_back(&word);
}

}  // namespace

// --- HTMLText ---

void HTMLText::AppendText(std::string* out) const {
  // Escapes the characters that would read as markup: "a<b & c" is written as "a&lt;b &#38; c".
  for (char c : text) {
    switch (c) {
      case '<':
        out->append("&lt;");
        break;
      case '>':
        out->append("&gt;");
        break;
      case '&':
        out->append("&#38;");
        break;
      default:
        out->push_back(c);
    }
  }
}

void HTMLText::Save(StateWriter& out) const { out.String(text); }
void HTMLText::Load(StateReader& in) { text = in.String(); }

void HTMLText::Detach() {
  word_run::Detach(words);
  HTMLLayout::Detach();
}

void HTMLText::Invalidate(FormattingContext& ctx) {
  // The pass can run again, so the old words are let go before new ones are made.
  word_run::Detach(words);
  bool blankBefore = ctx.pendingBlank;
  size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      blankBefore = true;
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    WordPtr word = MakeCounted<Word>(text.substr(i, end - i));
    word->precededByBlank = blankBefore;
    word->number = ctx.wordCounter++;
    JoinLink(ctx, *word);
    words.push_back(std::move(word));
    // Within one run only a blank can end a word, so any later word here has one before it.
    blankBefore = true;
    i = end;
  }
  // Passes the run's ending on to the next element. In "foo<b>bar</b>" it is false and bar joins
  // foo without a gap; "foo " makes it true. An empty run leaves it unchanged.
  if (!text.empty()) ctx.pendingBlank = IsBlank(text.back());
}

void HTMLText::Measure(FormattingContext& ctx) { word_run::Measure(ctx, words); }
void HTMLText::Layout(FormattingContext& ctx) { word_run::Layout(ctx, words); }
void HTMLText::Draw(FormattingContext& ctx) { word_run::Draw(ctx, words); }
void HTMLText::Widen(FormattingContext& ctx, int from, int to, WidthLine& line) {
  word_run::Widen(ctx, words, from, to, line);
}
void HTMLText::VisitWords(WordVisitor& visitor) { word_run::Visit(words, visitor); }
void HTMLText::WriteRtf(FormattingContext&, RtfWriter& out) { word_run::WriteRtf(words, out); }

Word* HTMLText::HitTest(POINT point) {
  for (const WordPtr& word : words) {
    // The rectangle is brought up to date before it is tested. The result is a plain pointer into
    // this run's words, which the next Invalidate or Detach lets go.
    word->UpdateRect();
    if (word->Placed() && PtInRect(&word->rect, point)) return word.get();
  }
  return nullptr;
}

// --- Character references ---

ElementPtr CharacterReference::Of(MarkupReference read) {
  if (read.numeric) {
    auto reference = MakeCounted<HTMLSpecialNum>();
    reference->number = HTMLNumber::Of(std::move(read.name));
    reference->raw = std::move(read.raw);
    reference->semicolon = read.semicolon;
    return ElementPtr(reference);
  }
  auto reference = MakeCounted<HTMLSpecialName>();
  reference->name = HTMLName::Of(std::move(read.name));
  reference->raw = std::move(read.raw);
  reference->semicolon = read.semicolon;
  return ElementPtr(reference);
}

void CharacterReference::Detach() {
  word_run::Detach(words);
  HTMLLayout::Detach();
}

void CharacterReference::Invalidate(FormattingContext& ctx) {
  word_run::Detach(words);
  std::string character = Character();
  // A reference that yields no character makes no word, uses no number and leaves pendingBlank
  // alone.
  if (!character.empty()) words.push_back(word_run::NewSingleWord(ctx, std::move(character)));
}

void CharacterReference::Measure(FormattingContext& ctx) { word_run::Measure(ctx, words); }
void CharacterReference::Layout(FormattingContext& ctx) { word_run::Layout(ctx, words); }
void CharacterReference::Draw(FormattingContext& ctx) { word_run::Draw(ctx, words); }
void CharacterReference::Widen(FormattingContext& ctx, int from, int to, WidthLine& line) {
  word_run::Widen(ctx, words, from, to, line);
}
void CharacterReference::VisitWords(WordVisitor& visitor) { word_run::Visit(words, visitor); }
void CharacterReference::WriteRtf(FormattingContext&, RtfWriter& out) {
  word_run::WriteRtf(words, out);
}

std::string HTMLSpecialName::Character() const {
  return name ? NamedReferenceCharacter(name->name) : std::string();
}

void HTMLSpecialName::Save(StateWriter& out) const {
  out.String(raw);
  out.Object(name.get());
}

void HTMLSpecialName::Load(StateReader& in) {
  raw = in.String();
  // The flag is not saved, so it is worked out from the raw text, which keeps the semicolon if
  // there was one.
  semicolon = !raw.empty() && raw.back() == ';';
  name = in.ObjectOf<HTMLName>();
}

std::string HTMLSpecialNum::Character() const {
  return number ? NumericReferenceCharacter(number->value) : std::string();
}

void HTMLSpecialNum::Save(StateWriter& out) const {
  out.String(raw);
  out.Object(number.get());
}

void HTMLSpecialNum::Load(StateReader& in) {
  raw = in.String();
  semicolon = !raw.empty() && raw.back() == ';';
  number = in.ObjectOf<HTMLNumber>();
}

// --- Words of a run ---

namespace word_run {

WordPtr NewSingleWord(FormattingContext& ctx, std::string text) {
  WordPtr word = MakeCounted<Word>(std::move(text));
  word->precededByBlank = ctx.pendingBlank;
  // The reference counts as a non-blank character, so text right after it joins on. "a&amp;b"
  // becomes three words with no blank before the second or third.
  ctx.pendingBlank = false;
  word->number = ctx.wordCounter++;
  JoinLink(ctx, *word);
  return word;
}

void Measure(FormattingContext& ctx, const std::vector<WordPtr>& words) {
  // Without a device context there is nothing to measure with, and the words keep the sizes they
  // had.
  if (!ctx.dc()) return;
  for (const WordPtr& word : words) word->Measure(ctx.dc());
}

void Layout(FormattingContext& ctx, const std::vector<WordPtr>& words) {
  for (const WordPtr& word : words) {
    if (!word->text.empty()) ctx.PlaceWord(*word);
  }
}

void Draw(FormattingContext& ctx, const std::vector<WordPtr>& words) {
  for (const WordPtr& word : words) word->Draw(ctx);
}

void Widen(FormattingContext& ctx, const std::vector<WordPtr>& words, int from, int to,
           WidthLine& line) {
  for (const WordPtr& word : words) {
    // Both ends of the range are included. Words outside it add nothing to the line.
    if (word->number < from || word->number > to || word->text.empty()) continue;
    // Measured here as well, since the tags before it have applied their fonts for this pass.
    if (ctx.dc()) word->Measure(ctx.dc());
    if (line.empty) {
      // The first word on a line takes its left overhang but no gap. With width 30 and overhang 2
      // the line is 32; a second word of width 20 after a gap of 5 makes it 57.
      line.used = word->width + word->leftOverhang;
      line.empty = false;
    } else {
      line.used += (word->precededByBlank ? word->gapWidth : 0) + word->width;
    }
    // Each word overwrites this, so only the last word's overhang is left. It is kept apart from
    // the used width because a word in mid-line does not need it.
    line.pendingRightOverhang = word->rightOverhang;
  }
}

void Visit(const std::vector<WordPtr>& words, WordVisitor& visitor) {
  for (const WordPtr& word : words)
    if (word->Placed()) visitor.Visit(*word);
}

void WriteRtf(const std::vector<WordPtr>& words, RtfWriter& out) {
  for (const WordPtr& word : words) {
    out.Text(word->text);
    out.Code(" ");
  }
}

void Detach(std::vector<WordPtr>& words) {
  // Words are counted and may be held elsewhere, so each is detached before the list drops its own
  // references.
  for (const WordPtr& word : words) word->Detach();
  words.clear();
}

}  // namespace word_run
