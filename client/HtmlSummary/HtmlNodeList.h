// HtmlNodeList: the children of an element in their written order. Sorted insertion costs
// O(log n) while the list is in the order the mode asks for (a list built by one sorted mode,
// with ends added in order, stays so); a list that has lost that order is searched from its head.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "client/HtmlSummary/HtmlNode.h"

class HtmlNodeList {
 public:
  HtmlNodeList() = default;
  HtmlNodeList(const HtmlNodeList&) = delete;
  HtmlNodeList& operator=(const HtmlNodeList&) = delete;
  ~HtmlNodeList();

  // Inserts node by the mode (HtmlInsertMode); false, nothing added, for another mode or no node.
  bool Add(const HtmlNodeRef& node, int mode);
  // Appends each node's text in list order.
  void WriteTo(std::string& out) const;
  // The sum of the nodes' TextSizeHint.
  size_t TextSizeHint() const;
  size_t Count() const { return count_; }

 private:
  struct Entry;
  // Keys compare without regard to ASCII case: as their lower-case forms, byte by byte.
  using Index = std::multimap<std::string_view, Entry*>;
  struct Entry {
    HtmlNodeRef node;
    std::string key;  // the node's key in lower case
    Entry* prev = nullptr;
    Entry* next = nullptr;
    Index::iterator indexed;
  };

  Entry* FirstFrom(bool reversed, std::string_view key) const;
  Entry* IndexedPlace(int mode, std::string_view key) const;
  void Link(Entry* entry, Entry* before);
  void UpdateOrder(Entry* entry);
  // Enters every entry into the index (the list is in order).
  void BuildIndex();

  Entry* head_ = nullptr;
  Entry* tail_ = nullptr;
  size_t count_ = 0;
  // While the list is ascending (or descending) and a sorted insertion has asked for it, every
  // entry is in the index, which keeps entries of equal keys in list order. A list only appended
  // to keeps no index.
  bool ascending_ = true;
  bool descending_ = true;
  bool indexed_ = false;
  Index index_;
};
