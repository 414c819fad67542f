// RowWriterThread: writes the rows of a page's objects in a thread of its own, chunk by chunk in
// the order handed over, while the page's worker reads the next objects from the server. Only the
// writing thread touches the rows' list until Finish; the write must not use the runtime.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "pageserver/SchemePages/PageFacts.h"

class RowWriterThread {
 public:
  using Write = std::function<void(const std::vector<ItemFacts>&)>;

  // Where no thread can be had, each chunk is written on the caller's thread as it is handed over.
  explicit RowWriterThread(Write write);
  // Stops the writing after its current chunk and waits for it.
  ~RowWriterThread();
  RowWriterThread(const RowWriterThread&) = delete;
  RowWriterThread& operator=(const RowWriterThread&) = delete;

  void Add(std::vector<ItemFacts> chunk);
  // Waits until every chunk handed over is written; a failure of the writing is thrown here.
  void Finish();

 private:
  void Run();
  void Stop();

  Write write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<ItemFacts>> chunks_;
  bool ending_ = false;  // no more chunks come, or the writing is given up
  std::exception_ptr failure_;
  std::thread thread_;
};
