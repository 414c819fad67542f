// Queue: a first-in first-out queue kept in a chain of blocks of N entries (10 in every use); it
// grows without limit. A block is freed when its last entry has been taken; a queue emptied before
// its block is used up keeps that block for the next pushes. Pop and Back on an empty queue throw
// Queue::Empty. Not locked: its owner guards it.
#pragma once

#include <utility>

template <class T, int N = 10>
class Queue {
 public:
  enum Error { Empty };

  Queue() = default;
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;
  ~Queue() { Clear(); }

  bool IsEmpty() const { return head_ == tail_ && read_ == write_; }

  void Push(T item) {
    if (!tail_ || write_ == N) {
      Block* block = new Block;
      if (tail_)
        tail_->next = block;
      else
        head_ = block;
      tail_ = block;
      write_ = 0;
    }
    tail_->entries[write_++] = std::move(item);
  }

  T Pop() {
    if (IsEmpty()) throw Empty;
    T item = std::move(head_->entries[read_]);
    head_->entries[read_] = T();
    if (++read_ == N) {
      Block* used = head_;
      head_ = used->next;
      delete used;
      read_ = 0;
      if (!head_) {
        tail_ = nullptr;
        write_ = 0;
      }
    }
    return item;
  }

  // The item pushed last.
  T Back() const {
    if (IsEmpty()) throw Empty;
    return tail_->entries[write_ - 1];
  }

  // Frees every block and what is still queued.
  void Clear() {
    while (head_) delete std::exchange(head_, head_->next);
    tail_ = nullptr;
    read_ = write_ = 0;
  }

  // Blocks in use (for tests).
  int BlockCount() const {
    int n = 0;
    for (Block* b = head_; b; b = b->next) ++n;
    return n;
  }

 private:
  struct Block {
    Block* next = nullptr;
    T entries[N]{};
  };

  Block* head_ = nullptr;
  Block* tail_ = nullptr;
  int write_ = 0;  // in the tail block
  int read_ = 0;   // in the head block
};
