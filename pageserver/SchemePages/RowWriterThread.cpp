/*
 * Passes chunks to one writing thread through a queue under mutex_, with changed_ announcing a new
 * chunk or the end. Finish lets the queue drain, while the destructor empties it first; both then
 * join the thread through Stop.
 */
#include "pageserver/SchemePages/RowWriterThread.h"

#include <system_error>
#include <utility>

RowWriterThread::RowWriterThread(Write write) : write_(std::move(write)) {
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // Written by Add.
  }
}

RowWriterThread::~RowWriterThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
    chunks_.clear();
  }
  Stop();
}

void RowWriterThread::Stop() {
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RowWriterThread::Add(std::vector<ItemFacts> chunk) {
  if (!thread_.joinable()) {
    write_(chunk);
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (failure_) return;  // thrown by Finish
  chunks_.push_back(std::move(chunk));
  changed_.notify_all();
}

void RowWriterThread::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  Stop();
  // The join has ended the writer, so failure_ needs no lock here; the exchange keeps a second
  // Finish from throwing it again.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void RowWriterThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !chunks_.empty() || ending_; });
    if (chunks_.empty()) return;
    std::vector<ItemFacts> chunk = std::move(chunks_.front());
    chunks_.pop_front();
    // Unlocked while writing, so that Add can queue further chunks meanwhile.
    lock.unlock();
    try {
      write_(chunk);
    } catch (...) {
      lock.lock();
      failure_ = std::current_exception();
      chunks_.clear();
      return;
    }
    lock.lock();
  }
}
