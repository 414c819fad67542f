// The node classes of the HTML element tree and how each writes itself:
//   attribute      ' name= "value" ' (a blank before and after; the value escaped)
//   element        "<tag" attributes ">", the children's texts in list order, "</tag>\n"
//   empty element  its opening tag only
//   text node      its text: escaped when made from plain text (FromText), as it is when made from
//                  markup the program writes itself (Create)
//   fragment       its children only
// Nothing else is added: no indentation, no line break after an opening tag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/HtmlSummary/HtmlNode.h"
#include "client/HtmlSummary/HtmlNodeList.h"

class HtmlAttribute : public HtmlNode {
 public:
  static HtmlNodeRef Create(std::string name, std::string value);
  void WriteTo(std::string& out) const override { Write(out, name_, value_); }
  // How an attribute of that name and value is written.
  static void Write(std::string& out, std::string_view name, std::string_view value);

 private:
  HtmlAttribute(std::string name, std::string value)
      : name_(std::move(name)), value_(std::move(value)) {}
  std::string name_;
  std::string value_;
};

// The element base: a tag and its attributes in the order they were added.
class HtmlTagged : public HtmlNode {
 public:
  bool AddAttribute(const HtmlNodeRef& attribute) override;
  // As AddAttribute of a new attribute, kept in the element itself.
  void SetAttribute(std::string name, std::string value);

 protected:
  HtmlTagged(std::string tag, std::string key) : HtmlNode(std::move(key)), tag_(std::move(tag)) {}
  void WriteOpeningTag(std::string& out) const;
  const std::string& Tag() const { return tag_; }

 private:
  // An attribute node added, or else a name and value set.
  struct Attribute {
    HtmlNodeRef node;
    std::string name;
    std::string value;
  };
  std::string tag_;
  std::vector<Attribute> attributes_;
};

// An element without content, written as its opening tag alone.
class HtmlEmptyElement : public HtmlTagged {
 public:
  // Always with the attribute "class" (also when cssClass is empty).
  static HtmlNodeRef Create(std::string tag, std::string cssClass, std::string key = {});
  void WriteTo(std::string& out) const override { WriteOpeningTag(out); }

 protected:
  HtmlEmptyElement(std::string tag, std::string key) : HtmlTagged(std::move(tag), std::move(key)) {}
};

class HtmlElement : public HtmlTagged {
 public:
  // With the attribute "class" when cssClass is not empty.
  static HtmlNodeRef Create(std::string tag, std::string cssClass = {}, std::string key = {});
  // An "a" element: the attribute "title" first when a title is given (also an empty one), then
  // "href". The caller makes sure that an href taken from outside has an allowed scheme.
  static HtmlNodeRef CreateAnchor(std::string href, const char* title, std::string key = {});

  bool AddChild(const HtmlNodeRef& child, int mode) override { return children_.Add(child, mode); }
  void WriteTo(std::string& out) const override;
  size_t TextSizeHint() const override { return children_.TextSizeHint(); }
  size_t ChildCount() const { return children_.Count(); }

 protected:
  HtmlElement(std::string tag, std::string key) : HtmlTagged(std::move(tag), std::move(key)) {}
  void WriteChildren(std::string& out) const { children_.WriteTo(out); }

 private:
  HtmlNodeList children_;
};

// Children without a tag of their own.
class HtmlFragment : public HtmlElement {
 public:
  static HtmlNodeRef Create(std::string key = {});
  void WriteTo(std::string& out) const override { WriteChildren(out); }

 private:
  explicit HtmlFragment(std::string key) : HtmlElement({}, std::move(key)) {}
};

class HtmlTextNode : public HtmlEmptyElement {
 public:
  // Markup the program writes itself, written as it is.
  static HtmlNodeRef Create(std::string markup);
  // Plain text (a name, a title, a path, a URL): written with "&", "<" and ">" escaped.
  static HtmlNodeRef FromText(std::string_view text);
  void WriteTo(std::string& out) const override { out += text_; }
  size_t TextSizeHint() const override { return text_.size(); }

 private:
  explicit HtmlTextNode(std::string text) : HtmlEmptyElement({}, {}), text_(std::move(text)) {}
  std::string text_;
};

// The link element by its other name.
inline HtmlNodeRef CreateLink(std::string href, const char* title, std::string key = {}) {
  return HtmlElement::CreateAnchor(std::move(href), title, std::move(key));
}
