// CoTaskString: a string that takes over the task-allocated text a COM method returned.
//
//   CoTaskString name;
//   if (SUCCEEDED(item->GetName(&name.taskMem))) name.AdoptTaskMem();
//   use(name.text);
#pragma once

#include <string>
#include <utility>

class CoTaskString {
 public:
  CoTaskString() = default;
  CoTaskString(std::string value) : text(std::move(value)) {}
  CoTaskString(const char* value) : text(value ? value : "") {}
  // Copies the text; task memory not yet adopted is duplicated, so each copy frees its own.
  CoTaskString(const CoTaskString& other);
  CoTaskString& operator=(const CoTaskString& other);
  CoTaskString(CoTaskString&& other) noexcept
      : text(std::move(other.text)), taskMem(std::exchange(other.taskMem, nullptr)) {}
  CoTaskString& operator=(CoTaskString&& other) noexcept;
  // Frees the task memory, when set.
  ~CoTaskString();

  // The text becomes a copy of taskMem (empty when NULL); the task memory is freed and taskMem
  // becomes NULL.
  void AdoptTaskMem();

  // A copy of the text in new task memory, for a COM method's out-string: the receiver frees it
  // with CoTaskMemFree. NULL when memory ran out.
  char* CopyToTaskMem() const;

  const char* c_str() const { return text.c_str(); }
  bool IsEmpty() const { return text.empty(); }

  std::string text;
  char* taskMem = nullptr;  // task-allocated by the callee; freed here
};
