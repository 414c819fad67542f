// The element classes of a parsed HTML page. Every character of a page ends up in some element
// (a name, a value, a separator or raw text), and writing the elements back in order gives the
// page again.
//
// HTMLElt is the base of all of them. Elements are reference counted (held by Ptr, by their
// containers and by whoever made them) and carry the page's owner, the LinkMapper on whose behalf
// the page was parsed: an element hands its owner to every element it makes.
//
// HTMLChild is the base of everything that can stand in a block: text, character references,
// tags and blocks. It knows its block and its position there.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "Common/Ptr.h"
#include "Common/TextStream.h"
#include "envelopes/html/LinkMapper.h"
#include "envelopes/html/PageMemory.h"
#include "platform/base/types.h"

class HTMLBlock;

// The concrete class of an element, for walks and casts that need no run-time type lookup.
enum class HTMLClass : unsigned char {
  kElt,
  kName,
  kWord,
  kString,
  kNumber,
  kAttribute,
  kText,
  kSpecialName,
  kSpecialNum,
  kTag,
  kBlock,
};

// A tree display that elements can add themselves to (a diagnostic).
class HTMLTreeSink {
 public:
  // Adds an item with the label under `parent` (NULL: at the top); returns the new item.
  virtual void* AddItem(const std::string& label, void* parent) = 0;

 protected:
  ~HTMLTreeSink() = default;
};

// The counted pointer through which elements hold their page's owner.
class PageOwner {
 public:
  PageOwner() = default;
  // Adds a reference.
  explicit PageOwner(LinkMapper* mapper) : mapper_(mapper) {
    if (mapper_) mapper_->AddRef();
  }
  PageOwner(const PageOwner& other) : PageOwner(other.mapper_) {}
  PageOwner(PageOwner&& other) noexcept : mapper_(std::exchange(other.mapper_, nullptr)) {}
  PageOwner& operator=(PageOwner other) noexcept {
    std::swap(mapper_, other.mapper_);
    return *this;
  }
  ~PageOwner() {
    if (mapper_) mapper_->Release();
  }

  LinkMapper* operator->() const { return mapper_; }
  LinkMapper* get() const { return mapper_; }
  explicit operator bool() const { return mapper_ != nullptr; }

 private:
  LinkMapper* mapper_ = nullptr;
};

// The two texts one after the other.
inline std::string Joined(std::string_view first, std::string_view second) {
  std::string text;
  text.reserve(first.size() + second.size());
  text.append(first).append(second);
  return text;
}

class HTMLElt {
 public:
  explicit HTMLElt(PageOwner owner, HTMLClass kind = HTMLClass::kElt)
      : class_(kind), owner_(std::move(owner)) {}
  HTMLElt(const HTMLElt&) = delete;
  HTMLElt& operator=(const HTMLElt&) = delete;

  virtual ~HTMLElt() = default;
  // Reads the element from the stream's current position.
  virtual void Parse(TextStream& stream);
  // Clear, then Parse over a memory file holding the text.
  virtual void ParseString(const std::string& text);
  // The text to write back: Text().
  virtual std::string OutputText() const;
  // The element's source form.
  virtual std::string Text() const;
  // Text(), except for a named reference: the text its name decodes to.
  virtual std::string PlainText() const;
  // The class name and a colon, followed by what the element holds.
  virtual std::string DebugLabel() const;
  virtual void ReservedOperation1() {}
  virtual void ReservedOperation2() {}
  // Adds the element (and what it holds) to a tree display under parentItem. Nothing calls it.
  virtual void ShowInTree(HTMLTreeSink& tree, void* parentItem) const;
  virtual int Kind() const { return 0; }
  virtual bool ReservedTest1() const { return false; }
  virtual bool ReservedTest2() const { return true; }
  // Empties the content; true.
  virtual bool Clear() { return true; }
  // Appends Text() to `out`.
  virtual void AppendText(std::string& out) const;

  const PageOwner& Owner() const { return owner_; }
  HTMLClass Class() const { return class_; }

  // The arena of an owner, NULL without one.
  template <class... Rest>
  static PageArena* ArenaOf(const PageOwner& owner, const Rest&...) {
    return owner ? &owner->Arena() : nullptr;
  }

  // Elements are made by MakeElement: in the memory of their page's owner when they have one,
  // else on the heap. Deleting one keeps the owner (and its memory) until the element is gone.
  static void* operator new(size_t size, PageArena* arena);
  static void operator delete(void* place, PageArena* arena);
  static void operator delete(HTMLElt* element, std::destroying_delete_t);

  std::atomic<LONG> refCount{0};

 protected:
  // The memory of the page's elements; NULL without an owner.
  PageArena* Arena() const { return owner_ ? &owner_->Arena() : nullptr; }
  // Appends characters from the stream to the text while stop(c) is false for the next one c.
  template <class Stop>
  void TakeInto(TextStream& stream, Stop stop, PageText& text) const {
    PageText::Appender into{text, Arena()};
    stream.TakeUntil(stop, &into);
  }

 private:
  HTMLClass class_;

 protected:
  PageOwner owner_;
};

// A new element held by a Ptr (one reference); its first argument is its owner.
template <class T, class... Args>
Ptr<T> MakeElement(Args&&... args) {
  return Ptr<T>(new (HTMLElt::ArenaOf(args...)) T(std::forward<Args>(args)...));
}

class HTMLChild : public HTMLElt {
 public:
  using HTMLElt::HTMLElt;

  // The first handler pass; true.
  virtual bool ResolveLinks() { return true; }
  // Nothing, except in the source tags of link rewriting; true.
  virtual bool NoteSources() { return true; }
  // The second handler pass; true.
  virtual bool MapSources() { return true; }
  // The last pass of link rewriting: takes away what would run script; true.
  virtual bool MakeInert() { return true; }

  // The block that holds the element (NULL until it is added to one) and its place there.
  HTMLBlock* Parent() const { return parent_; }
  size_t Position() const { return position_; }

 private:
  friend class HTMLBlock;
  HTMLBlock* parent_ = nullptr;
  uint32_t position_ = 0;
};
