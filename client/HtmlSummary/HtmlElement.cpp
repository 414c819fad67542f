/*
 * Creates the tree's nodes and writes them depth first into a single string, attributes and
 * children in their list order. Plain text is escaped when its node is made, attribute values when
 * they are written; tags, attribute names and ready markup go out unchanged.
 */
#include "client/HtmlSummary/HtmlElement.h"

#include "Common/HtmlEscape.h"

HtmlNodeRef HtmlAttribute::Create(std::string name, std::string value) {
  return HtmlNodeRef(new HtmlAttribute(std::move(name), std::move(value)));
}

void HtmlAttribute::Write(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "= \"";
  AppendHtmlAttribute(out, value);
  out += "\" ";
}

bool HtmlTagged::AddAttribute(const HtmlNodeRef& attribute) {
  if (!attribute) return false;
  // Names are not compared: the same attribute added twice is written twice, and a browser keeps
  // the first.
  attributes_.push_back({attribute, {}, {}});
  return true;
}

void HtmlTagged::SetAttribute(std::string name, std::string value) {
  // Elements carry one or two: a class, a title and a link.
  if (attributes_.empty()) attributes_.reserve(2);
  attributes_.push_back({HtmlNodeRef(), std::move(name), std::move(value)});
}

void HtmlTagged::WriteOpeningTag(std::string& out) const {
  out += '<';
  out += tag_;
  for (const Attribute& attribute : attributes_) {
    if (attribute.node)
      attribute.node->WriteTo(out);
    else
      HtmlAttribute::Write(out, attribute.name, attribute.value);
  }
  out += '>';
}

HtmlNodeRef HtmlEmptyElement::Create(std::string tag, std::string cssClass, std::string key) {
  auto* element = new HtmlEmptyElement(std::move(tag), std::move(key));
  // The reference is taken before anything else because the count starts at 0; should SetAttribute
  // throw, the element is still freed.
  HtmlNodeRef ref(element);
  element->SetAttribute("class", std::move(cssClass));
  return ref;
}

HtmlNodeRef HtmlElement::Create(std::string tag, std::string cssClass, std::string key) {
  auto* element = new HtmlElement(std::move(tag), std::move(key));
  HtmlNodeRef ref(element);
  if (!cssClass.empty()) element->SetAttribute("class", std::move(cssClass));
  return ref;
}

HtmlNodeRef HtmlElement::CreateAnchor(std::string href, const char* title, std::string key) {
  auto* element = new HtmlElement("a", std::move(key));
  HtmlNodeRef ref(element);
  // NULL leaves the attribute out, while "" writes an empty title.
  if (title) element->SetAttribute("title", title);
  element->SetAttribute("href", std::move(href));
  return ref;
}

void HtmlElement::WriteTo(std::string& out) const {
  WriteOpeningTag(out);
  WriteChildren(out);
  out += "</";
  out += Tag();
  out += ">\n";
}

// A fragment accepts attributes like other elements, but its WriteTo passes over them.
HtmlNodeRef HtmlFragment::Create(std::string key) {
  return HtmlNodeRef(new HtmlFragment(std::move(key)));
}

HtmlNodeRef HtmlTextNode::Create(std::string markup) {
  return HtmlNodeRef(new HtmlTextNode(std::move(markup)));
}

// The text must not be escaped beforehand: "&amp;" would become "&amp;amp;" and show as "&amp;".
HtmlNodeRef HtmlTextNode::FromText(std::string_view text) {
  return HtmlNodeRef(new HtmlTextNode(EscapeHtmlText(text)));
}
