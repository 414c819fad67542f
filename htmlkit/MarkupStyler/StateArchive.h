// The saved state of a document (IMarkupStyler::SaveState/LoadState), in the archive format of
// docs/formats/markup-state.md: little-endian numbers, length-prefixed strings, and elements as
// object references that name their class on its first use. Reading checks every length and
// count against the bytes that are there and throws StateError on anything malformed.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "htmlkit/MarkupStyler/Element.h"

class HTMLDoc;

struct StateError {};

class StateWriter {
 public:
  void Int(LONG value);
  void Word16(WORD value);
  void DWord(DWORD value);
  void String(std::string_view text);
  // An element without children: its reference (NULL writes the null reference) and fields.
  void Object(const HTMLElt* element);
  // Only the reference of an element (its class), for the document's saver.
  void ObjectHeader(const HTMLElt& element);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::unordered_map<std::string, DWORD> classIndex_;
  DWORD mapCount_ = 1;
};

class StateReader {
 public:
  explicit StateReader(std::string_view bytes) : data_(bytes) {}

  LONG Int();
  WORD Word16();
  DWORD DWord();
  std::string String();
  // A number of items to follow, each taking at least two bytes.
  LONG Count();
  // An element without children, with its fields; NULL for the null reference.
  ElementPtr Object();
  // An element of class T (or NULL); another class throws.
  template <class T>
  Counted<T> ObjectOf() {
    ElementPtr element = Object();
    if (!element) return {};
    T* typed = dynamic_cast<T*>(element.get());
    if (!typed) throw StateError();
    return Counted<T>(typed);
  }
  // Any element, a block included, for the document's loader; its fields are read unless it is
  // a block. NULL for the null reference.
  ElementPtr TreeObject();

 private:
  ElementPtr NewFromReference();
  void Need(size_t bytes) const;

  std::string_view data_;
  size_t pos_ = 0;
  std::vector<std::string> classes_;  // by map index; empty strings stand for objects
  int depth_ = 0;
};

// The document's items as a saved state.
std::string SaveDocumentState(const HTMLDoc& doc);
// Replaces the document's items by those of a saved state; throws StateError (leaving the items
// read so far) or std::bad_alloc.
void LoadDocumentState(HTMLDoc& doc, std::string_view bytes);
