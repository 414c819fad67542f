/*
 * Supplies the building blocks from which the pages assemble their HTML trees. The Append
 * functions add a node at the end of a parent; a parent holds the same node the caller gets back,
 * so it can be filled after it is attached. Data belongs in AppendText, which makes a node from
 * plain text, while AppendMarkup takes finished markup as it is. Stored addresses pass through
 * CreateDataLink or FileLinkUrl before they become links.
 */
#include "pageserver/SchemePages/PageBuilding.h"

#include "Common/PathText.h"
#include "platform/web/request_initiator.h"

namespace {

// A "meta" element: an empty element without a class.
class MetaNode final : public HtmlEmptyElement {
 public:
  MetaNode() : HtmlEmptyElement("meta", {}) {}
};

HtmlNodeRef MetaElement() { return HtmlNodeRef(new MetaNode); }

// Only scripts and plug-in objects are blocked. There is no default-src, so images such as
// thumbnails are not restricted.
constexpr char kContentPolicy[] = "script-src 'none'; object-src 'none'";

}  // namespace

HtmlNodeRef CreateEmptyElement(std::string tag, std::string cssClass) {
  return HtmlEmptyElement::Create(std::move(tag), std::move(cssClass));
}

HtmlNodeRef CreateFragment() { return HtmlFragment::Create(); }

void SetSortKey(const HtmlNodeRef& node, std::string key) {
  if (node) node->SetKey(std::move(key));
}

// Replaces a finished subtree by its text, so later changes to the node no longer show. The key is
// copied because sorted insertion still needs it.
HtmlNodeRef Rendered(const HtmlNodeRef& node) {
  if (!node) return node;
  // Written into a buffer that each thread keeps for its rows, then copied at its exact size: a
  // page holds thousands of them.
  thread_local std::string scratch;
  scratch.clear();
  node->WriteTo(scratch);
  // The text is already markup, so it goes in through Create; FromText would escape it again.
  // Copying leaves the buffer with the thread for the next row.
  HtmlNodeRef text = HtmlTextNode::Create(std::string(scratch));
  text->SetKey(node->Key());
  return text;
}

HtmlNodeRef ArkSeparator(const HtmlNodeRef& parent) {
  HtmlNodeRef separator = AppendElement(parent, "div", "arkSeparator");
  AppendMarkup(separator, "&nbsp;");
  return separator;
}

// With a null parent the element is still created and returned, just not attached.
HtmlNodeRef AppendElement(const HtmlNodeRef& parent, std::string tag, std::string cssClass) {
  HtmlNodeRef element = HtmlElement::Create(std::move(tag), std::move(cssClass));
  if (parent) parent->AddChild(element, kHtmlAtEnd);
  return element;
}

void AppendText(const HtmlNodeRef& parent, std::string_view text) {
  if (parent) parent->AddChild(HtmlTextNode::FromText(text), kHtmlAtEnd);
}

void AppendMarkup(const HtmlNodeRef& parent, std::string markup) {
  if (parent) parent->AddChild(HtmlTextNode::Create(std::move(markup)), kHtmlAtEnd);
}

void AddAttribute(const HtmlNodeRef& node, std::string name, std::string value) {
  if (node) node->AddAttribute(HtmlAttribute::Create(std::move(name), std::move(value)));
}

HtmlNodeRef AppendBodyTable(const HtmlNodeRef& parent) {
  HtmlNodeRef table = AppendElement(parent, "table", "bodyTable");
  AddAttribute(table, "border", "0");
  AddAttribute(table, "cellpadding", "0");
  AddAttribute(table, "cellspacing", "0");
  AddAttribute(table, "width", "100%");
  return table;
}

HtmlNodeRef CreateDataLink(std::string href, const char* title, std::string key) {
  std::string url = PathText::LinkableUrl(href);
  // A stored tamsel: URL may show its category or object, never act on it.
  if (PathText::SchemeOf(url) == "tamsel") url = WithoutCommands(url);
  // An empty URL still yields an anchor, without an href, so callers can append their text to it
  // in either case.
  if (!url.empty()) return CreateLink(std::move(url), title, std::move(key));
  HtmlNodeRef anchor = HtmlElement::Create("a", {}, std::move(key));
  if (title) AddAttribute(anchor, "title", title);
  return anchor;
}

std::string FileLinkUrl(std::string_view path) {
  // A file: URL is first reduced to its path, so both spellings of a file end in the same form. A
  // relative path such as "docs/a.txt" or a web address does not start with a slash and gives an
  // empty string.
  const std::string local =
      PathText::SchemeOf(path) == "file" ? PathText::FromUrl(path) : std::string(path);
  if (local.empty() || local.front() != '/') return {};
  return PathText::ToUrl(local);
}

HtmlNodeRef WritePageHead(const HtmlNodeRef& root) {
  HtmlNodeRef head = AppendElement(root, "head");
  HtmlNodeRef generator = MetaElement();
  generator->AddAttribute(HtmlAttribute::Create("name", "GENERATOR"));
  generator->AddAttribute(HtmlAttribute::Create("content", "Tamsel 2.0"));
  head->AddChild(generator, kHtmlAtEnd);
  HtmlNodeRef contentType = MetaElement();
  contentType->AddAttribute(HtmlAttribute::Create("http-equiv", "Content-Type"));
  contentType->AddAttribute(HtmlAttribute::Create("content", "text/html; charset=utf-8"));
  head->AddChild(contentType, kHtmlAtEnd);
  // The pages hold no script of their own; whatever data or an embedded file brings in stays
  // inert.
  HtmlNodeRef policy = MetaElement();
  // A policy in a meta element governs only what comes after it, so it has to stay in the head,
  // ahead of the body.
  policy->AddAttribute(HtmlAttribute::Create("http-equiv", "Content-Security-Policy"));
  policy->AddAttribute(HtmlAttribute::Create("content", kContentPolicy));
  head->AddChild(policy, kHtmlAtEnd);
  return head;
}

// The title is added as text, so characters such as "<" in a name cannot become markup.
HtmlNodeRef WriteTitledHead(const HtmlNodeRef& root, std::string_view title) {
  HtmlNodeRef head = WritePageHead(root);
  AppendText(AppendElement(head, "title"), title);
  return head;
}
