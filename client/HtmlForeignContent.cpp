/*
 * Keeps a stack of the open svg and math elements, and of HTML elements inside their integration
 * points; the innermost entry decides how the next tag is read. Start tags push, while end tags
 * and HTML tags that break out of foreign content pop through PopTo, which keeps `hiding` in step.
 * Tags must be given in page order. Names are kept as views, so the scanned text must stay in
 * place unchanged while the stack is used.
 */
#include "client/HtmlForeignContent.h"

#include <initializer_list>

#include "Common/HtmlCharClasses.h"
#include "client/HtmlTagScan.h"
#include "platform/base/unicode.h"

namespace {

using HtmlTagScan::NameIs;

// Whether two tag names are the same in any ASCII case.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool NameIn(std::string_view name, std::initializer_list<std::string_view> lowered) {
  for (std::string_view one : lowered)
    if (NameIs(name, one)) return true;
  return false;
}

// An HTML start tag that ends foreign content.
bool LeavesForeignContent(std::string_view name, std::string_view attributes) {
  if (NameIn(name, {"b",       "big",   "blockquote", "body",   "br",     "center", "code", "dd",
                    "div",     "dl",    "dt",         "em",     "embed",  "h1",     "h2",   "h3",
                    "h4",      "h5",    "h6",         "head",   "hr",     "i",      "img",  "li",
                    "listing", "menu",  "meta",       "nobr",   "ol",     "p",      "pre",  "ruby",
                    "s",       "small", "span",       "strong", "strike", "sub",    "sup",  "table",
                    "tt",      "u",     "ul",         "var"}))
    return true;
  // Only the attribute's presence counts: "<font color=red>" ends an svg, a bare "<font>" becomes
  // one more element inside it.
  std::string_view ignored;
  return NameIs(name, "font") && (HtmlTagScan::FindAttribute(attributes, "color", &ignored) ||
                                  HtmlTagScan::FindAttribute(attributes, "face", &ignored) ||
                                  HtmlTagScan::FindAttribute(attributes, "size", &ignored));
}

// HTML elements that never hold anything.
bool IsVoid(std::string_view name) {
  return NameIn(name,
                {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img",
                 "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

bool IsMathTextIntegrationPoint(std::string_view name) {
  return NameIn(name, {"mi", "mo", "mn", "ms", "mtext"});
}

}  // namespace

bool HtmlForeignContent::StartTagInOrNearForeignContent(std::string_view name,
                                                        std::string_view attributes,
                                                        bool selfClosing) {
  if (!open.empty() && !open.back().html) {
    const Element& current = open.back();
    // Needed because an annotation-xml without an HTML encoding is no integration point, and the
    // svg would otherwise inherit `math` and miss the svg integration points below it.
    if (current.math && NameIs(current.name, "annotation-xml") && NameIs(name, "svg")) {
      Open(name, false, attributes, selfClosing);
      return false;
    }
    // Tested before the integration point check, which would let these two be read as HTML.
    if (current.math && IsMathTextIntegrationPoint(current.name) &&
        NameIn(name, {"mglyph", "malignmark"})) {
      Open(name, true, attributes, selfClosing);
      return false;
    }
    if (!current.integrationPoint) {
      if (!LeavesForeignContent(name, attributes)) {
        Open(name, current.math, attributes, selfClosing);
        return false;
      }
      // The tag then goes on below as HTML. In svg, desc, svg, a "<p>" pops the inner svg and is
      // pushed under desc; in a lone svg it empties the stack and is not followed.
      LeaveForeignContent();
    }
  }
  if (NameIs(name, "svg") || NameIs(name, "math")) {
    Open(name, NameIs(name, "math"), attributes, selfClosing);
    return false;
  }
  // A "/" before ">" closes no HTML element.
  if (!open.empty() && !IsVoid(name) && open.size() < kMaxDepth) {
    // Void elements are left out because no end tag would take them off the stack again.
    Element element;
    element.name = name;
    element.html = true;
    open.push_back(element);
  }
  return true;
}

bool HtmlForeignContent::EndTagInForeignContent(std::string_view name) {
  if (open.back().html) {
    CloseHtmlElement(name);
    return true;
  }
  if (NameIs(name, "br") || NameIs(name, "p")) {
    LeaveForeignContent();
    return true;
  }
  // With svg, g, path open, "</svg>" passes path and g, matches at 0 and closes all three. An end
  // tag that matches nothing leaves the stack as it is.
  for (size_t i = open.size(); i-- > 0;) {
    if (open[i].html) {  // HTML elements lie further out: HTML's rules read the end tag
      CloseHtmlElement(name);
      return true;
    }
    if (SameName(open[i].name, name)) {
      PopTo(i);
      return false;
    }
  }
  return false;
}

void HtmlForeignContent::Open(std::string_view name, bool math, std::string_view attributes,
                              bool selfClosing) {
  if (selfClosing || open.size() >= kMaxDepth) return;
  Element element;
  element.name = name;
  element.math = math;
  if (math) {
    std::string_view encoding;
    element.integrationPoint =
        IsMathTextIntegrationPoint(name) ||
        (NameIs(name, "annotation-xml") &&
         HtmlTagScan::FindAttribute(attributes, "encoding", &encoding) &&
         (EqualsNoCase(encoding, "text/html") || EqualsNoCase(encoding, "application/xhtml+xml")));
  } else {
    element.integrationPoint = NameIn(name, {"foreignobject", "desc", "title"});
  }
  // Counted rather than flagged, since these can nest: after style inside script closes, the count
  // falls from 2 to 1 and text stays hidden.
  element.hides = NameIn(name, {"script", "style"});
  if (element.hides) ++hiding;
  open.push_back(element);
}

void HtmlForeignContent::CloseHtmlElement(std::string_view name) {
  // With svg, foreignObject, div, span open, "</div>" matches at 2 and drops div and span.
  // Stopping at the first svg or math element keeps an HTML end tag from closing foreignObject
  // itself.
  for (size_t i = open.size(); i-- > 0 && open[i].html;) {
    if (SameName(open[i].name, name)) {
      PopTo(i);
      return;
    }
  }
}

void HtmlForeignContent::LeaveForeignContent() {
  // `keep` becomes the number of entries that stay: svg, desc, svg, g gives 2. Directly inside an
  // integration point nothing is popped.
  size_t keep = open.size();
  while (keep > 0 && !open[keep - 1].html && !open[keep - 1].integrationPoint) --keep;
  PopTo(keep);
}

void HtmlForeignContent::PopTo(size_t size) {
  while (open.size() > size) {
    if (open.back().hides) --hiding;
    open.pop_back();
  }
}
