// Stack<T, N>: a last-in first-out stack kept as a chain of blocks of N elements, without a depth
// limit. A push onto a full block (or onto an empty stack) links a new block in front; a pop that
// empties a block frees it and goes on with the older block, which is full. Popping an empty stack
// throws the stack's empty condition by value:
//
//   try { stack.Pop(); } catch (Stack<Directory, 10>::Condition) { ... }
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

template <class T, int N>
class Stack {
  static_assert(N > 0);

 public:
  enum Condition { Empty = 0 };

  Stack() = default;
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;
  ~Stack() {
    while (current_) current_ = std::move(current_->older);
  }

  void Push(T element) {
    if (!current_ || used_ == N) {
      auto block = std::make_unique<Block>();
      block->older = std::move(current_);
      current_ = std::move(block);
      used_ = 0;
    }
    current_->elements[used_++] = std::move(element);
  }

  // The last element pushed, taken off the stack; throws Empty when there is none.
  T Pop() {
    if (!current_) throw Empty;
    T element = std::move(current_->elements[--used_]);
    if (used_ == 0) {
      current_ = std::move(current_->older);
      used_ = current_ ? N : 0;
    }
    return element;
  }

  bool IsEmpty() const { return current_ == nullptr; }
  // The number of blocks in the chain.
  size_t BlockCount() const {
    size_t count = 0;
    for (const Block* b = current_.get(); b; b = b->older.get()) ++count;
    return count;
  }

 private:
  struct Block {
    std::unique_ptr<Block> older;
    T elements[N];
  };
  std::unique_ptr<Block> current_;
  int used_ = 0;  // elements used in the current block
};
