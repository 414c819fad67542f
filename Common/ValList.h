// ValList: the doubly linked list of the client library. Nodes come from blocks of blockSize
// (10 in every use) recycled through a free list; all blocks are freed as soon as the count
// returns to 0. Values are held by value (a holder keeps its reference while in the list). Not
// locked: one thread at a time. The destructor reports and swallows every exception.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Common/Position.h"
#include "Common/ReportMacros.h"

template <class Value>
class ValList {
 public:
  explicit ValList(int blockSize = 10) : blockSize_(blockSize > 0 ? blockSize : 10) {}
  ValList(const ValList&) = delete;
  ValList& operator=(const ValList&) = delete;
  virtual ~ValList() {
    try {
      RemoveAll();
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught destroying a ValList.");
    }
  }

  int GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  size_t GetBlockCount() const { return blocks_.size(); }  // for diagnostics and tests

  POSITION AddHead(const Value& value) {
    Node* node = NewNode(nullptr, head_);
    node->value = value;
    if (head_)
      head_->prev = node;
    else
      tail_ = node;
    head_ = node;
    return ToPosition(node);
  }

  POSITION AddTail(const Value& value) {
    Node* node = NewNode(tail_, nullptr);
    node->value = value;
    if (tail_)
      tail_->next = node;
    else
      head_ = node;
    tail_ = node;
    return ToPosition(node);
  }

  // Unlinks the node and frees it (its value is released).
  void RemoveAt(POSITION pos) {
    Node* node = FromPosition(pos);
    if (!node) return;
    if (node == head_)
      head_ = node->next;
    else
      node->prev->next = node->next;
    if (node == tail_)
      tail_ = node->prev;
    else
      node->next->prev = node->prev;
    FreeNode(node);
  }

  void RemoveAll() {
    for (Node* node = head_; node;) {
      Node* next = node->next;
      std::destroy_at(node);
      node = next;
    }
    head_ = tail_ = nullptr;
    count_ = 0;
    freeList_ = nullptr;
    blocks_.clear();
  }

  POSITION GetHeadPosition() const { return ToPosition(head_); }
  POSITION GetTailPosition() const { return ToPosition(tail_); }
  Value& GetHead() { return head_->value; }
  Value& GetTail() { return tail_->value; }
  Value& GetAt(POSITION pos) { return FromPosition(pos)->value; }

  // The value at pos; pos moves to the next (or previous) node, NULL at the end.
  Value& GetNext(POSITION& pos) {
    Node* node = FromPosition(pos);
    pos = ToPosition(node->next);
    return node->value;
  }
  Value& GetPrev(POSITION& pos) {
    Node* node = FromPosition(pos);
    pos = ToPosition(node->prev);
    return node->value;
  }

 private:
  struct Node {
    Node* next;
    Node* prev;
    Value value;
  };
  union Slot {
    Slot() : nextFree(nullptr) {}
    ~Slot() {}
    Slot* nextFree;
    Node node;
  };

  static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
  static Node* FromPosition(POSITION pos) { return reinterpret_cast<Node*>(pos); }

  Node* NewNode(Node* prev, Node* next) {
    if (!freeList_) {
      auto block = std::make_unique<Slot[]>(static_cast<size_t>(blockSize_));
      for (int i = blockSize_ - 1; i >= 0; --i) {
        block[i].nextFree = freeList_;
        freeList_ = &block[i];
      }
      blocks_.push_back(std::move(block));
    }
    Slot* slot = freeList_;
    freeList_ = slot->nextFree;
    Node* node;
    try {
      node = std::construct_at(&slot->node, Node{next, prev, Value()});
    } catch (...) {
      slot->nextFree = freeList_;
      freeList_ = slot;
      throw;
    }
    ++count_;
    return node;
  }

  void FreeNode(Node* node) {
    std::destroy_at(node);
    Slot* slot = reinterpret_cast<Slot*>(node);
    slot->nextFree = freeList_;
    freeList_ = slot;
    if (--count_ == 0) RemoveAll();
  }

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int count_ = 0;
  Slot* freeList_ = nullptr;
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  int blockSize_;
};
