// The tag table: which class stands behind each tag name.
#include <functional>
#include <unordered_map>

#include "htmlkit/MarkupStyler/TagClasses.h"

namespace {

using TagFactory = std::function<Counted<HTMLTag>()>;

template <class T>
TagFactory Make() {
  // The factory holds no state and makes a new object on each call, so two tags in a document
  // never share one.
  return [] { return Counted<HTMLTag>(new T); };
}

// Built on the first call, which avoids depending on the order in which static objects of
// different source files are set up. The keys are views of string literals, which live as long as
// the program; a view of a temporary string would dangle. Several names may share a class, which
// then tells them apart by the tag's name.
const std::unordered_map<std::string_view, TagFactory>& TagTable() {
  // clang-format off
  static const std::unordered_map<std::string_view, TagFactory> kTable = {
      {"font", Make<HTMLTagFont>()},
      {"style", Make<HTMLTagStyle>()},
      {"b", Make<HTMLTagTextAffect>()},
      {"strong", Make<HTMLTagTextAffect>()},
      {"i", Make<HTMLTagTextAffect>()},
      {"em", Make<HTMLTagTextAffect>()},
      {"u", Make<HTMLTagTextAffect>()},
      {"s", Make<HTMLTagTextAffect>()},
      {"strike", Make<HTMLTagTextAffect>()},
      {"center", Make<HTMLTagTextAffect>()},
      {"hr", Make<HTMLTagHorzRule>()},
      {"br", Make<HTMLTagLineBreak>()},
      {"div", Make<HTMLTagDiv>()},
      {"blockquote", Make<HTMLTagBlockQuote>()},
      {"csub", Make<HTMLTagCSub>()},
      {"tr", Make<HTMLTagTableRow>()},
      {"td", Make<HTMLTagTableCell>()},
      {"table", Make<HTMLTagTable>()},
      {"ul", Make<HTMLTagList>()},
      {"ol", Make<HTMLTagList>()},
      {"li", Make<HTMLTagListItem>()},
      {"a", Make<HTMLTagAnchor>()},
      {"title", Make<HTMLTagTitle>()},
  };
  // clang-format on
  return kTable;
}

// Keyed by the names given in each class's kClass, so the spelling must match exactly. HTMLTagPara
// appears here but not in the tag table, because a tag name reaches it only through the style
// sheet. A new tag class needs an entry in both tables if it is to be made by either route.
const std::unordered_map<std::string_view, TagFactory>& ClassTable() {
  // clang-format off
  static const std::unordered_map<std::string_view, TagFactory> kTable = {
      {"HTMLTagFont", Make<HTMLTagFont>()},
      {"HTMLTagStyle", Make<HTMLTagStyle>()},
      {"HTMLTagTextAffect", Make<HTMLTagTextAffect>()},
      {"HTMLTagHorzRule", Make<HTMLTagHorzRule>()},
      {"HTMLTagLineBreak", Make<HTMLTagLineBreak>()},
      {"HTMLTagDiv", Make<HTMLTagDiv>()},
      {"HTMLTagBlockQuote", Make<HTMLTagBlockQuote>()},
      {"HTMLTagCSub", Make<HTMLTagCSub>()},
      {"HTMLTagTableRow", Make<HTMLTagTableRow>()},
      {"HTMLTagTableCell", Make<HTMLTagTableCell>()},
      {"HTMLTagTable", Make<HTMLTagTable>()},
      {"HTMLTagList", Make<HTMLTagList>()},
      {"HTMLTagListItem", Make<HTMLTagListItem>()},
      {"HTMLTagAnchor", Make<HTMLTagAnchor>()},
      {"HTMLTagTitle", Make<HTMLTagTitle>()},
      {"HTMLTagPara", Make<HTMLTagPara>()},
  };
  // clang-format on
  return kTable;
}

}  // namespace

Counted<HTMLTag> NewTagFor(const std::string& lowerName, const StyleSheet& styles) {
  // The built-in names are tried first, so a style called "b" or "table" cannot replace the
  // built-in tag.
  auto found = TagTable().find(lowerName);
  if (found != TagTable().end()) return found->second();
  const Style* style = styles.Lookup(lowerName);
  // An entry that exists but is not marked defined does not make a paragraph. A name such as "p"
  // has no row in the tag table, so it becomes a paragraph only while the sheet defines it.
  if (style && style->defined) return Counted<HTMLTag>(new HTMLTagPara(*style));
  // A tag the vocabulary does not know: kept as written, opens no block, changes nothing.
  return Counted<HTMLTag>(new HTMLTag);
}

Counted<HTMLTag> NewTagOfClass(std::string_view className) {
  // The lookup is exact, and a class without a row, such as HTMLTag or HTMLEndTag, gives an empty
  // reference that the caller must check.
  auto found = ClassTable().find(className);
  return found == ClassTable().end() ? Counted<HTMLTag>() : found->second();
}
