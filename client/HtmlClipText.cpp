/*
 * Searches and edits HTML held in `text` by scanning its characters, without building a tree.
 * FindTag and FindClosingTag give byte offsets, or -1, on which the extracting, replacing and
 * removing methods work; an edit makes earlier offsets stale. RemoveCommentsAndElements and
 * HtmlExcerpt walk the pieces of HtmlTagScan::Reader instead. MakeDocument and TextToHtml build a
 * whole page around the text, with a title from HtmlExcerpt, and HtmlClipboardText::Parse splits
 * the description off the front of clipboard HTML.
 */
#include "client/HtmlClipText.h"

#include <algorithm>
#include <vector>

#include "Common/HtmlCharRefs.h"
#include "Common/HtmlEscape.h"
#include "client/HtmlTagScan.h"
#include "platform/base/unicode.h"

namespace {

constexpr std::string_view kBlanks = " \t\n\v\f\r";

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == ':' || c == '.';
}

bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The tag as searched for: lower case, without a trailing ">".
std::string NormalTag(std::string_view tag) {
  if (!tag.empty() && tag.back() == '>') tag.remove_suffix(1);
  return ToLowerAscii(tag);
}

// Whether the lowered tag stands at `at` as a whole name.
bool TagAt(std::string_view text, size_t at, std::string_view lowered) {
  if (lowered.empty() || at + lowered.size() > text.size()) return false;
  for (size_t i = 0; i < lowered.size(); ++i)
    if (Lower(text[at + i]) != lowered[i]) return false;
  const size_t after = at + lowered.size();
  // A name must end where the match ends: "<a" is found in "<a href" but not in "<abbr".
  return !IsNameChar(lowered.back()) || after == text.size() || !IsNameChar(text[after]);
}

// The position just after the end tag "</name" (blanks allowed before ">") at `at`; npos when
// there is none there.
size_t EndTagAt(std::string_view text, size_t at, std::string_view name) {
  if (at + 1 >= text.size() || text[at] != '<' || text[at + 1] != '/') return std::string::npos;
  if (!TagAt(text, at + 2, name)) return std::string::npos;
  // Just blanks may stand before the ">": "</p >" is an end tag here, "</p x>" is not.
  const size_t close = text.find_first_not_of(kBlanks, at + 2 + name.size());
  return close != std::string::npos && text[close] == '>' ? close + 1 : std::string::npos;
}

// The name of a tag: lower case, without "<" and ">".
std::string TagName(std::string_view tag) {
  std::string lowered = NormalTag(tag);
  // Drops the first character whatever it is, so callers must pass the tag with its "<".
  return lowered.empty() ? lowered : lowered.substr(1);
}

std::string Decoded(std::string text, bool decode, CharRefPlace place = CharRefPlace::kText) {
  return decode ? DecodedCharRefs(text, place) : text;
}

}  // namespace

long HtmlClipText::FindTag(std::string_view tag, long start) const {
  const std::string lowered = NormalTag(tag);
  if (lowered.empty() || start < 0) return -1;
  for (size_t i = static_cast<size_t>(start); i < text.size(); ++i) {
    // The first character is looked for exactly, which suits "<"; TagAt then compares the rest
    // without regard to ASCII case.
    i = text.find(lowered.front(), i);
    if (i == std::string::npos) break;
    if (TagAt(text, i, lowered)) return static_cast<long>(i);
  }
  return -1;
}

// Counts nested elements of the same name to find the end tag that matches. The start must lie
// past the element's own opening tag, or that tag counts as nested. In "a<div>b</div>c</div>" from
// 0, the depth goes to 1, back to 0 at the first end tag, and the second one gives 20, the
// position after it.
long HtmlClipText::FindClosingTag(std::string_view tag, long start) const {
  const std::string name = TagName(tag);
  if (name.empty() || start < 0) return -1;
  int depth = 0;
  for (size_t i = static_cast<size_t>(start); i < text.size(); ++i) {
    i = text.find('<', i);
    if (i == std::string::npos) break;
    const size_t end = EndTagAt(text, i, name);
    if (end != std::string::npos) {
      if (depth == 0) return static_cast<long>(end);
      --depth;
    } else if (TagAt(text, i + 1, name)) {
      ++depth;
    }
  }
  return -1;
}

bool HtmlClipText::RemoveElement(std::string_view tag, long start) {
  const long c = FindTag(tag, start);
  if (c < 0) return false;
  // Starts after the opening tag's name, so the element is not counted as nested in itself.
  // Without a matching end tag nothing is removed.
  const long e = FindClosingTag(tag, c + static_cast<long>(NormalTag(tag).size()));
  if (e < 0) return false;
  text.erase(static_cast<size_t>(c), static_cast<size_t>(e - c));
  return true;
}

bool HtmlClipText::RemoveCommentsAndElements(std::initializer_list<std::string_view> tags,
                                             const std::function<bool()>& stopped) {
  std::vector<std::string> names;
  for (std::string_view tag : tags) names.push_back(TagName(tag));
  // The result is built aside because the pieces are offsets into `text`; a stop halfway therefore
  // leaves `text` as it was.
  std::string kept;
  kept.reserve(text.size());
  HtmlTagScan::Reader reader(text);
  for (HtmlTagScan::Piece piece; reader.Next(piece);) {
    if (stopped && stopped()) return false;
    const std::string_view written(text.data() + piece.begin, piece.end - piece.begin);
    // A comment leaves one blank so that the words around it stay apart: "a<!--x-->b" becomes "a
    // b". Pieces of the comment kind that begin otherwise are kept. A named element is dropped
    // only when the reader gives it as a raw text element.
    if (piece.kind == HtmlTagScan::PieceKind::kComment && written.substr(0, 4) == "<!--") {
      kept += ' ';
    } else if (piece.kind != HtmlTagScan::PieceKind::kRawTextElement ||
               std::none_of(names.begin(), names.end(), [&](const std::string& name) {
                 return HtmlTagScan::NameIs(piece.name, name);
               })) {
      kept += written;
    }
  }
  text = std::move(kept);
  return true;
}

std::string HtmlClipText::ExtractElement(std::string_view tag, long start) {
  std::string element = GetElement(tag, start);
  // `text` is still unchanged, so FindTag gives the same place again. Erasing by the element's
  // size needs the markup undecoded, as decoding can change its length.
  if (!element.empty()) text.erase(static_cast<size_t>(FindTag(tag, start)), element.size());
  return element;
}

void HtmlClipText::ReplaceElementText(std::string_view tag, std::string_view newText, long start) {
  const long c = FindTag(tag, start);
  // When the opening tag is missing, c is -1 and this search answers -1 too. It takes the first
  // end tag after c and does not count nesting.
  const long r = FindTag("</" + TagName(tag), c);
  if (c < 0 || r < 0) return;
  const size_t g = text.find('>', static_cast<size_t>(c));
  if (g == std::string::npos || g >= static_cast<size_t>(r)) return;
  // For "<title>a</title>", g is 6 and r is 8, so one character at 7 is replaced and both tags
  // stay.
  text.replace(g + 1, static_cast<size_t>(r) - g - 1, newText);
}

std::string HtmlClipText::GetElement(std::string_view tag, long start, bool decode) const {
  const long c = FindTag(tag, start);
  const long r = FindTag("</" + TagName(tag), c);
  if (c < 0 || r < 0) return {};
  // Searches on from the end tag's start, so that blanks before its ">" are included.
  const size_t end = text.find('>', static_cast<size_t>(r));
  if (end == std::string::npos) return {};
  return Decoded(text.substr(static_cast<size_t>(c), end + 1 - static_cast<size_t>(c)), decode);
}

std::string HtmlClipText::GetElementText(std::string_view tag, long start, bool decode) const {
  const long c = FindTag(tag, start);
  const long r = FindTag("</" + TagName(tag), c);
  if (c < 0 || r < 0) return {};
  const size_t g = text.find('>', static_cast<size_t>(c));
  if (g == std::string::npos || g >= static_cast<size_t>(r)) return {};
  return Decoded(text.substr(g + 1, static_cast<size_t>(r) - g - 1), decode);
}

// Scans from start through the rest of the text, across tag borders, and matches the name with its
// case. Callers that mean one tag use GetTagAttribute.
std::string HtmlClipText::GetAttributeValue(std::string_view name, long start, bool decode) const {
  if (name.empty() || start < 0) return {};
  for (size_t at = text.find(name, static_cast<size_t>(start)); at != std::string::npos;
       at = text.find(name, at + 1)) {
    // Skips a name that is the tail of a longer one, such as "href" in "data-href".
    if (at > 0 && IsNameChar(text[at - 1])) continue;
    size_t equals = text.find_first_not_of(kBlanks, at + name.size());
    if (equals == std::string::npos || text[equals] != '=') continue;
    const size_t value = text.find_first_not_of(kBlanks, equals + 1);
    if (value == std::string::npos) return {};
    size_t first = value, end;
    if (text[value] == '"') {
      first = value + 1;
      end = text.find('"', first);
    } else {
      end = text.find_first_of(" \t\n\v\f\r>", value);
    }
    // A value whose closing quote, or whose blank or ">" when unquoted, never comes counts as
    // none.
    if (end == std::string::npos) return {};
    return Decoded(text.substr(first, end - first), decode, CharRefPlace::kAttributeValue);
  }
  return {};
}

std::string HtmlClipText::GetTagAttribute(std::string_view tag, std::string_view name,
                                          bool decode) const {
  const long c = FindTag(tag, 0);
  if (c < 0) return {};
  const size_t end = text.find('>', static_cast<size_t>(c));
  // Copies the opening tag alone, so that an attribute of a later tag cannot answer.
  HtmlClipText opening(text.substr(static_cast<size_t>(c), end == std::string::npos
                                                               ? std::string::npos
                                                               : end + 1 - static_cast<size_t>(c)));
  return opening.GetAttributeValue(name, 0, decode);
}

void HtmlClipText::DecodeCharRefs() {
  if (text.find('&') != std::string::npos) text = DecodedCharRefs(text);
}

std::string HtmlClipText::HtmlExcerpt() const {
  constexpr size_t kMaxLength = 100;
  std::string excerpt;
  // Counts down at each blank taken, so the fourth blank ends the excerpt and stays in it: "one
  // two three four five" gives "one two three four ".
  int wordsLeft = 4;
  bool afterBlank = false;
  // Adds one character, or the text of one reference, as the excerpt takes it; false once the
  // excerpt is complete.
  auto add = [&](std::string_view character) {
    if (excerpt.empty() && !IsAsciiAlnum(character[0])) return true;  // none before the first
    // Stands before the line break test, so a break right after a blank is skipped while one right
    // after a word ends the excerpt: "Hello \nworld" gives "Hello world", "Hello\nworld" gives
    // "Hello".
    if (afterBlank && IsBlank(character[0])) return true;  // letter or digit, one blank a word
    if (character[0] == '\r' || character[0] == '\n') return false;
    // Checks the whole character, so a UTF-8 sequence is not cut at the 100-byte limit.
    if (excerpt.size() + character.size() > kMaxLength) return false;
    excerpt += character;
    afterBlank = IsBlank(character[0]);
    if (afterBlank) --wordsLeft;
    return wordsLeft > 0 && excerpt.size() < kMaxLength;
  };
  std::string character;
  HtmlTagScan::Reader reader(text);
  for (HtmlTagScan::Piece piece; reader.Next(piece);) {
    // Tags, comments, scripts, styles and templates show no words.
    if (piece.kind != HtmlTagScan::PieceKind::kText || !piece.shown) continue;
    const std::string_view shown = piece.text;
    for (size_t i = 0; i < shown.size();) {
      character.clear();
      // A length of 0 means that no reference was read at i; one character is then taken as it
      // stands.
      const size_t reference =
          piece.references ? ReadCharRef(shown, i, CharRefPlace::kText, character) : 0;
      if (reference > 0)
        i += reference;
      else if (static_cast<unsigned char>(shown[i]) < 0x80)
        character = shown[i++];
      else
        AppendUtf8(&character, NextCodePoint(shown, &i));  // a broken sequence as U+FFFD
      if (!add(character)) return excerpt;
    }
  }
  return excerpt;
}

void HtmlClipText::MakeDocument() {
  const std::string title = FindTag("<title", 0) < 0 ? HtmlExcerpt() : std::string();
  // The body goes on first so that the html element encloses it: "Hi" becomes
  // "<html><head><title>Hi</title></head><body>Hi</body></html>".
  if (FindTag("<body", 0) < 0) text = "<body>" + text + "</body>";
  if (FindTag("<html", 0) < 0)
    text = "<html><head><title>" + EscapeHtmlText(title) + "</title></head>" + text + "</html>";
}

void HtmlClipText::TextToHtml() {
  const std::string title = HtmlExcerpt();
  std::string page = "<html><head><title>" + EscapeHtmlText(title) + "</title></head><body><p>";
  int lineFeeds = 0;
  for (char c : text) {
    if (c == '\n') {
      ++lineFeeds;
      page += c;
      continue;
    }
    if (c == '\r') {
      page += c;
      continue;
    }
    // Markup for line feeds waits until the next other character, so feeds at the end add none.
    // "a\nb" gets one "<br>" before the b, and "a\n\nb" starts a new paragraph. A carriage return
    // does not reset the count, so CR LF pairs work alike.
    if (lineFeeds == 1) page += "<br>";
    if (lineFeeds > 1) page += "</p><p>";
    lineFeeds = 0;
    AppendHtmlText(page, std::string_view(&c, 1));
  }
  page += "</body></html>";
  text = std::move(page);
}

void HtmlClipboardText::Parse() {
  const long a = HtmlClipText(html).FindTag("<html", 0);
  if (a < 0) return;
  // Copies the part before "<html" before it is erased; without that tag nothing changes.
  description = html.substr(0, static_cast<size_t>(a));
  html.erase(0, static_cast<size_t>(a));
  constexpr std::string_view kSourceUrl = "SourceURL:";
  const size_t at = description.find(kSourceUrl);
  if (at == std::string::npos) return;
  const size_t from = at + kSourceUrl.size();
  // Without a line feed the count is clipped by substr, and the URL runs to the end of the
  // description.
  std::string url = description.substr(from, description.find('\n', from) - from);
  // Also removes the "\r" of a CR LF line end. If just blanks are there, npos + 1 is 0 and the URL
  // becomes empty.
  url.erase(url.find_last_not_of(kBlanks) + 1);
  sourceUrl = std::move(url);
}
