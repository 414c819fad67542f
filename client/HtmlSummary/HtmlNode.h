// The nodes of the HTML element tree that summary pages and the clipping header are built from.
// Nodes are reference counted (the count starts at 0; a node deletes itself when its last
// reference goes) and held through HtmlNodeRef. A tree lives while its root is referenced;
// children and attributes belong to their parent's lists.
#pragma once

#include <string>
#include <utility>

#include "Common/COM/FacePtr.h"
#include "Common/COM/RefCounted.h"

class HtmlNode;
using HtmlNodeRef = FacePtr<HtmlNode>;

// Where AddChild puts a child.
enum HtmlInsertMode : int {
  kHtmlAtEnd = 0,
  kHtmlAtFront = 1,
  // Before the first child whose key is equal or greater (keys compared without regard to ASCII
  // case); at the end when there is none. Of equal keys the one added later stands first.
  kHtmlAscending = 2,
  // Before the first child whose key is equal or smaller; at the end when there is none.
  kHtmlDescending = 3,
};

class HtmlNode : public RefCounted {
 public:
  explicit HtmlNode(std::string key = {}) : key_(std::move(key)) {}

  // Appends the node's text to out.
  virtual void WriteTo(std::string& out) const { (void)out; }
  // About the length of the node's text, to reserve room for it: its text nodes' lengths.
  virtual size_t TextSizeHint() const { return 0; }
  // The node's text.
  std::string Write() const {
    std::string out;
    out.reserve(TextSizeHint() + 1024);
    WriteTo(out);
    return out;
  }

  // Elements keep attributes and children; other nodes take neither and answer false. A child
  // with another mode than those of HtmlInsertMode is not added (false).
  virtual bool AddAttribute(const HtmlNodeRef& attribute) {
    (void)attribute;
    return false;
  }
  virtual bool AddChild(const HtmlNodeRef& child, int mode) {
    (void)child;
    (void)mode;
    return false;
  }

  // The sort key (set at creation, or replaced before the node is added to a parent).
  const std::string& Key() const { return key_; }
  void SetKey(std::string key) { key_ = std::move(key); }

 private:
  std::string key_;
};
