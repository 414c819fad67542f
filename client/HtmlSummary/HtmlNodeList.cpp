#include "client/HtmlSummary/HtmlNodeList.h"

#include <iterator>

#include "platform/base/unicode.h"

HtmlNodeList::~HtmlNodeList() {
  index_.clear();
  for (Entry* entry = head_; entry;) {
    Entry* next = entry->next;
    delete entry;
    entry = next;
  }
}

bool HtmlNodeList::Add(const HtmlNodeRef& node, int mode) {
  if (!node || mode < kHtmlAtEnd || mode > kHtmlDescending) return false;
  auto* entry = new Entry;
  entry->node = node;
  entry->key = ToLowerAscii(node->Key());
  Entry* before = nullptr;  // the new entry goes before this one; at the end when NULL
  switch (mode) {
    case kHtmlAtFront:
      before = head_;
      break;
    case kHtmlAscending:
      if (ascending_) BuildIndex();
      before = ascending_ ? IndexedPlace(mode, entry->key) : FirstFrom(false, entry->key);
      break;
    case kHtmlDescending:
      if (descending_) BuildIndex();
      before = descending_ ? IndexedPlace(mode, entry->key) : FirstFrom(true, entry->key);
      break;
    default:
      break;
  }
  Link(entry, before);
  UpdateOrder(entry);
  return true;
}

void HtmlNodeList::WriteTo(std::string& out) const {
  for (const Entry* entry = head_; entry; entry = entry->next) entry->node->WriteTo(out);
}

size_t HtmlNodeList::TextSizeHint() const {
  size_t size = 0;
  for (const Entry* entry = head_; entry; entry = entry->next) size += entry->node->TextSizeHint();
  return size;
}

// The place of an ascending insertion (the first entry with a key >= key) or, reversed, of a
// descending one (the first with a key <= key), found by walking the list.
HtmlNodeList::Entry* HtmlNodeList::FirstFrom(bool reversed, std::string_view key) const {
  for (Entry* entry = head_; entry; entry = entry->next) {
    const int order = entry->key.compare(key);
    if (reversed ? order <= 0 : order >= 0) return entry;
  }
  return nullptr;
}

// The same place, found through the index while the list is in the mode's order.
HtmlNodeList::Entry* HtmlNodeList::IndexedPlace(int mode, std::string_view key) const {
  if (mode == kHtmlAscending) {
    auto at = index_.lower_bound(key);
    return at == index_.end() ? nullptr : at->second;
  }
  // Descending: the greatest key <= key, and of those equal the first in the list.
  auto above = index_.upper_bound(key);
  if (above == index_.begin()) return nullptr;
  return index_.lower_bound(std::prev(above)->first)->second;
}

void HtmlNodeList::Link(Entry* entry, Entry* before) {
  entry->next = before;
  entry->prev = before ? before->prev : tail_;
  (entry->prev ? entry->prev->next : head_) = entry;
  (before ? before->prev : tail_) = entry;
  ++count_;
}

void HtmlNodeList::UpdateOrder(Entry* entry) {
  const Entry* prev = entry->prev;
  const Entry* next = entry->next;
  const int afterPrev = prev ? prev->key.compare(entry->key) : 0;
  const int beforeNext = next ? entry->key.compare(next->key) : 0;
  ascending_ = ascending_ && afterPrev <= 0 && beforeNext <= 0;
  descending_ = descending_ && afterPrev >= 0 && beforeNext >= 0;
  if (!ascending_ && !descending_) {
    index_.clear();  // the list is out of order for good: insertion walks it from now on
    indexed_ = false;
    return;
  }
  if (!indexed_) return;
  // Entries of equal keys stand together; the index keeps them in list order.
  Index::iterator hint;
  if (next && beforeNext == 0)
    hint = next->indexed;
  else if (prev && afterPrev == 0)
    hint = std::next(prev->indexed);
  else
    hint = index_.lower_bound(entry->key);
  entry->indexed = index_.emplace_hint(hint, entry->key, entry);
}

void HtmlNodeList::BuildIndex() {
  if (indexed_) return;
  indexed_ = true;
  // In list order: entries of equal keys stand together, each after the one before it.
  for (Entry* entry = head_; entry; entry = entry->next) {
    const Entry* prev = entry->prev;
    const Index::iterator hint =
        prev && prev->key == entry->key ? std::next(prev->indexed) : index_.lower_bound(entry->key);
    entry->indexed = index_.emplace_hint(hint, entry->key, entry);
  }
}
