// HtmlForeignContent: the svg and math elements of a page ("foreign content"), followed tag by tag
// as HtmlTagScan reads them, for the readings a browser's tree changes inside them: no element's
// body is raw text there, "<![CDATA[" begins text, the text of their script and style elements is
// never shown, and an HTML start tag such as "<p>" or "<div>" ends them all. Inside their
// integration points (svg foreignObject, desc and title; math mi, mo, mn, ms and mtext; a math
// annotation-xml that holds HTML) markup reads as HTML again.
//
// Only the svg and math elements are followed, and the HTML elements inside their integration
// points; an end tag closes the innermost open element of its name there (a browser's implied
// end tags and scope rules are not followed), and elements nested deeper than kMaxDepth are not
// followed (a browser's own tree has a depth limit too).
#pragma once

#include <string_view>
#include <vector>

class HtmlForeignContent {
 public:
  static constexpr size_t kMaxDepth = 128;

  // Whether markup reads as HTML here: outside svg and math, or inside an integration point.
  bool Html() const { return open.empty() || open.back().html || open.back().integrationPoint; }
  // Whether "<![CDATA[" begins text here: the current element is an svg or math element.
  bool CDataSections() const { return !open.empty() && !open.back().html; }
  // Whether text here is never shown: inside a script or style element of svg or math.
  bool Hidden() const { return hiding > 0; }

  // A start tag with its attributes (the text between its name and its ">"). Answers whether it
  // is an HTML element, read by HTML's rules.
  bool StartTag(std::string_view name, std::string_view attributes, bool selfClosing) {
    // Outside foreign content only "svg" and "math" begin it.
    if (open.empty() && name.size() != 3 && name.size() != 4) return true;
    return StartTagInOrNearForeignContent(name, attributes, selfClosing);
  }
  // An end tag. Answers whether it is read by HTML's rules.
  bool EndTag(std::string_view name) { return open.empty() || EndTagInForeignContent(name); }

 private:
  struct Element {
    std::string_view name;
    bool html = false;  // an HTML element inside an integration point
    bool math = false;
    bool integrationPoint = false;
    bool hides = false;
  };

  bool StartTagInOrNearForeignContent(std::string_view name, std::string_view attributes,
                                      bool selfClosing);
  bool EndTagInForeignContent(std::string_view name);
  void Open(std::string_view name, bool math, std::string_view attributes, bool selfClosing);
  // Closes the innermost open HTML element of that name inside the integration point.
  void CloseHtmlElement(std::string_view name);
  // Closes every svg and math element up to the innermost integration point or HTML element.
  void LeaveForeignContent();
  void PopTo(size_t size);

  std::vector<Element> open;
  size_t hiding = 0;
};
