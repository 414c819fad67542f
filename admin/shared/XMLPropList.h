// XMLPropList: the list of properties of a props file, a small XML file of one root element whose
// children are the properties (BackupProps.xml, StockWebProps.xml). Entries keep their order;
// all entries of one name stand together, in the order they were added, and the runs of names in
// the order the names first came.
//
// An entry's key is a bare name, possibly with attributes ("web-uri relative-to=\"docs\""), or,
// for entries read from a file, the begin tag as it stood there ("<web-uri ...>"); its name is the
// key's name token. Its value is kept as raw XML text: Value() gives it decoded, RawValue() as
// it stands (an element's content read from a file, nested elements and all).
//
// Reading knows begin, end and empty-element tags and text; it skips declarations, document type
// lines and comments between elements (from their "<" to the next "<"), and keeps everything below
// the first level as raw text. Writing escapes values given as text.
#pragma once

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Common/files/TextSource.h"
#include "platform/base/exception.h"

// A props file that cannot be read: the data ended where a tag or text was expected
// (ParseEmptyError), or tags stood out of order (ParseOrderError).
class ParseError : public CException {};
class ParseEmptyError : public ParseError {};
class ParseOrderError : public ParseError {};

class XMLPropList {
 public:
  class Entry {
   public:
    Entry(std::string key, std::string raw) : key_(std::move(key)), raw_(std::move(raw)) {}
    const std::string& Tag() const { return key_; }
    std::string Value() const;
    const std::string& RawValue() const { return raw_; }

   private:
    std::string key_;
    std::string raw_;
  };

  explicit XMLPropList(std::string rootName) : root_(std::move(rootName)) {}

  const std::string& RootName() const { return root_; }

  // Adds an entry after the last of its name (at the end for a new name); nothing is replaced.
  // Add takes the value as text and escapes it; AddRaw takes XML text as it is.
  void Add(const std::string& key, std::string_view value);
  void AddRaw(const std::string& key, std::string rawValue);
  void Clear();
  bool HasElements(std::string_view name) const;
  // The entries of that name, in order; none when no entry has it.
  std::vector<const Entry*> Entries(std::string_view name) const;
  // Every entry, in list order.
  const std::list<Entry>& AllEntries() const { return entries_; }

  // Adds the properties of the file, read from its current position; entries read before a
  // failure stay. ParseEmptyError, ParseOrderError (reported when the root or an end tag is
  // wrong).
  void Read(TextSource& file);
  // The file's text: the XML declaration, a DOCTYPE line when dtdSystemId is given, the root
  // element with one line per entry ("\t<key>value</name>"; an entry whose key is an
  // empty-element tag and whose value is empty as that tag, "\t<a/>"), run by run. Read back, it
  // gives the same entries.
  std::string Write(const char* dtdSystemId = nullptr) const;

 private:
  std::string root_;
  std::list<Entry> entries_;
  // The last entry of each name's run.
  std::unordered_map<std::string, std::list<Entry>::iterator> lastOfName_;
};
