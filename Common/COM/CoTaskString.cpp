/*
 * Pairs an owned string with a raw task-memory pointer that a COM call can fill, each object
 * freeing its own block.
 */
#include "Common/COM/CoTaskString.h"

#include "platform/base/taskmem.h"

CoTaskString::CoTaskString(const CoTaskString& other)
    : text(other.text), taskMem(other.taskMem ? CoTaskStrDup(other.taskMem) : nullptr) {}

CoTaskString& CoTaskString::operator=(const CoTaskString& other) {
  if (this != &other) {
    char* copy = other.taskMem ? CoTaskStrDup(other.taskMem) : nullptr;
    text = other.text;
    if (taskMem) CoTaskMemFree(taskMem);
    taskMem = copy;
  }
  return *this;
}

CoTaskString& CoTaskString::operator=(CoTaskString&& other) noexcept {
  if (this != &other) {
    text = std::move(other.text);
    if (taskMem) CoTaskMemFree(taskMem);
    // The exchange leaves the source with NULL, so its destructor does not free the same block
    // again.
    taskMem = std::exchange(other.taskMem, nullptr);
  }
  return *this;
}

CoTaskString::~CoTaskString() {
  if (taskMem) CoTaskMemFree(taskMem);
}

void CoTaskString::AdoptTaskMem() {
  text = taskMem ? taskMem : "";
  // Freed only now, because the line above still reads from it.
  if (taskMem) CoTaskMemFree(taskMem);
  taskMem = nullptr;
}

char* CoTaskString::CopyToTaskMem() const { return CoTaskStrDup(text.c_str()); }
