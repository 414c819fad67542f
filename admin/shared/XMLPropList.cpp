#include "admin/shared/XMLPropList.h"

#include "Common/HtmlEscape.h"
#include "Common/ReportMacros.h"
#include "Common/TextStream.h"
#include "admin/shared/PropsText.h"

namespace {

// Reads the next tag: skips to a "<"; a "<!" or "<?" (declaration, document type, comment) is
// passed over up to the next "<"; the tag is "<", what follows up to ">", and ">". Text before
// it goes to *text when given. ParseEmptyError when the data ends first.
std::string ReadTag(TextStream& stream, std::string* text = nullptr) {
  std::string skipped;
  for (;;) {
    stream.TakeUntil([](char c) { return c == '<'; }, text ? text : &skipped);
    if (!stream.HasAtLeast(1)) throw ParseEmptyError();
    const char next = stream.PeekChar(2);
    if (next == '!' || next == '?') {
      stream.Skip();
      std::string dropped;
      stream.TakeUntil([](char c) { return c == '<'; }, &dropped);
      continue;
    }
    std::string tag;
    stream.TakeUntil([](char c) { return c == '>'; }, &tag);
    if (!stream.HasAtLeast(1)) throw ParseEmptyError();
    stream.Skip();
    return tag + '>';
  }
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsEndTag(const std::string& tag) { return tag.size() > 1 && tag[1] == '/'; }
bool IsEmptyElementTag(const std::string& tag) {
  return tag.size() > 2 && tag[tag.size() - 2] == '/';
}

}  // namespace

std::string XMLPropList::Entry::Value() const { return DecodeXmlText(raw_); }

void XMLPropList::Add(const std::string& key, std::string_view value) {
  AddRaw(key, EscapeHtmlText(value));
}

void XMLPropList::AddRaw(const std::string& key, std::string rawValue) {
  const std::string name = NameOfKey(key);
  auto last = lastOfName_.find(name);
  if (last == lastOfName_.end()) {
    entries_.emplace_back(key, std::move(rawValue));
    lastOfName_[name] = std::prev(entries_.end());
    return;
  }
  last->second = entries_.emplace(std::next(last->second), key, std::move(rawValue));
}

void XMLPropList::Clear() {
  entries_.clear();
  lastOfName_.clear();
}

bool XMLPropList::HasElements(std::string_view name) const {
  return lastOfName_.count(std::string(name)) > 0;
}

std::vector<const XMLPropList::Entry*> XMLPropList::Entries(std::string_view name) const {
  std::vector<const Entry*> run;
  const auto last = lastOfName_.find(std::string(name));
  if (last == lastOfName_.end()) return run;
  // The run ends at the last entry; walk back to its start.
  auto it = last->second;
  for (;;) {
    run.insert(run.begin(), &*it);
    if (it == entries_.begin()) break;
    --it;
    if (NameOfKey(it->Tag()) != name) break;
  }
  return run;
}

void XMLPropList::Read(TextSource& file) {
  TextStream stream(file);
  const std::string first = ReadTag(stream);
  if (NameOfKey(first) != root_) {
    REPORT_FAILURE("The first element tag in the propfile is \"%s\" rather than \"%s\".",
                   NameOfKey(first).c_str(), root_.c_str());
    throw ParseOrderError();
  }
  for (;;) {
    const std::string tag = ReadTag(stream);
    if (IsEndTag(tag)) {
      if (NameOfKey(tag) == root_) return;
      REPORT_FAILURE("The end tag \"%s\" appeared before a begin tag.", tag.c_str());
      throw ParseOrderError();
    }
    if (IsEmptyElementTag(tag)) {
      AddRaw(tag, std::string());
      continue;
    }
    const std::string name = NameOfKey(tag);
    std::string content;
    for (;;) {
      const std::string inner = ReadTag(stream, &content);
      if ((IsEndTag(inner) || IsEmptyElementTag(inner)) && NameOfKey(inner) == name) break;
      content += inner;
    }
    AddRaw(tag, std::move(content));
  }
}

std::string XMLPropList::Write(const char* dtdSystemId) const {
  std::string text = "<?xml version=\"1.0\"?>\n";
  if (dtdSystemId)
    text += "<!DOCTYPE " + root_ + " SYSTEM \"" + EscapeHtmlAttribute(dtdSystemId) + "\">\n";
  text += "<" + root_ + ">\n";
  for (const Entry& entry : entries_) {
    // A key read from a file is its begin tag: written without its own brackets.
    std::string_view key = entry.Tag();
    if (key.size() >= 2 && key.front() == '<' && key.back() == '>')
      key = key.substr(1, key.size() - 2);
    // An empty-element tag ("a/") stays one while it has no value; with a value it is the begin
    // tag of an element.
    if (!key.empty() && key.back() == '/') {
      if (entry.RawValue().empty()) {
        text += "\t<" + std::string(key) + ">\n";
        continue;
      }
      key.remove_suffix(1);
      while (!key.empty() && IsXmlSpace(key.back())) key.remove_suffix(1);
    }
    text += "\t<" + std::string(key) + ">" + entry.RawValue() + "</" + NameOfKey(key) + ">\n";
  }
  text += "</" + root_ + ">\n";
  return text;
}
