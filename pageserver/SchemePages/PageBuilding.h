// The operations the page writers share on top of the client library's element tree: empty
// elements and fragments, sort keys, the category separator, the head every page starts with, and
// small appenders. Text from data goes in through AppendText (escaped); AppendMarkup is for markup
// the program writes itself.
#pragma once

#include <string>
#include <string_view>

#include "client/HtmlSummary/HtmlElement.h"

// An element written as its opening tag alone, with the attribute "class" (also when empty).
HtmlNodeRef CreateEmptyElement(std::string tag, std::string cssClass);
// A node without a tag of its own: its children one after the other.
HtmlNodeRef CreateFragment();
// Replaces the node's sort key; before the node is added to a parent.
void SetSortKey(const HtmlNodeRef& node, std::string key);
// A finished node as one node of its text, with its sort key: a long list then keeps one small
// node per row instead of the row's whole tree until the page is written. Nothing may be added
// to the node afterwards.
HtmlNodeRef Rendered(const HtmlNodeRef& node);
// Appends a div "arkSeparator" holding "&nbsp;" to the parent; the div.
HtmlNodeRef ArkSeparator(const HtmlNodeRef& parent);

// A new element (class attribute when the class is not empty) appended at the parent's end.
HtmlNodeRef AppendElement(const HtmlNodeRef& parent, std::string tag, std::string cssClass = {});
// Plain text, escaped, appended at the parent's end.
void AppendText(const HtmlNodeRef& parent, std::string_view text);
// The program's own markup, appended as it is.
void AppendMarkup(const HtmlNodeRef& parent, std::string markup);
// Adds an attribute (written after those added before).
void AddAttribute(const HtmlNodeRef& node, std::string name, std::string value);
// Appends the page frame's table "bodyTable" (border, cellpadding and cellspacing 0, width 100%).
HtmlNodeRef AppendBodyTable(const HtmlNodeRef& parent);

// A link whose target comes from data: CreateLink to the URL PathText::LinkableUrl makes of it
// (a tamsel: URL without its commands), else an "a" with the title alone, which leads nowhere.
HtmlNodeRef CreateDataLink(std::string href, const char* title, std::string key = {});
// The URL of a stored file path, for an href or src: the file URL made from the absolute path (or
// from the path a file URL names); empty for anything else, whatever URL the text may be.
std::string FileLinkUrl(std::string_view path);

// Appends "head" to the root and into it the meta elements every page carries (name "GENERATOR",
// content "Tamsel 2.0"; http-equiv "Content-Type", content "text/html; charset=utf-8"; and a
// content security policy that lets no script run in the page); the head.
HtmlNodeRef WritePageHead(const HtmlNodeRef& root);
// WritePageHead and a "title" holding the text; the head.
HtmlNodeRef WriteTitledHead(const HtmlNodeRef& root, std::string_view title);
