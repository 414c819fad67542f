/*
 * Supplies the memory handling and the default behaviour of page elements. An element with an
 * owner lies in that owner's arena, one without on the heap, and deletion tells the two apart by
 * the owner. Text, OutputText and PlainText all come down to AppendText here.
 */
#include "envelopes/html/HTMLElt.h"

#include "Common/TextStream.h"
#include "Common/files/MemoryFile.h"

void* HTMLElt::operator new(size_t size, PageArena* arena) {
  return arena ? arena->Allocate(size) : ::operator new(size);
}

// Runs only when a constructor throws inside the matching new; arena space is not given back
// singly.
void HTMLElt::operator delete(void* place, PageArena* arena) {
  if (!arena) ::operator delete(place);
}

void HTMLElt::operator delete(HTMLElt* element, std::destroying_delete_t) {
  // The owner holds the arena: it is let go only after the element is destroyed.
  const PageOwner owner = std::move(element->owner_);
  const bool inArena = static_cast<bool>(owner);
  // A destroying delete must call the destructor itself; being virtual, it reaches the derived
  // class.
  element->~HTMLElt();
  if (!inArena) ::operator delete(element);
}

void HTMLElt::Parse(TextStream&) {}

void HTMLElt::ParseString(const std::string& text) {
  Clear();
  MemoryFile file(text);
  TextStream stream(file);
  Parse(stream);
}

std::string HTMLElt::OutputText() const { return Text(); }

std::string HTMLElt::Text() const {
  std::string text;
  AppendText(text);
  return text;
}

std::string HTMLElt::PlainText() const { return Text(); }

std::string HTMLElt::DebugLabel() const { return "HTMLElt:"; }

void HTMLElt::ShowInTree(HTMLTreeSink& tree, void* parentItem) const {
  tree.AddItem(DebugLabel(), parentItem);
}

void HTMLElt::AppendText(std::string&) const {}
